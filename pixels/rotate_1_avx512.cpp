// The 1-bit quarter turn with GF(2) affine transforms on AVX-512 vectors:
// tiles of 64 source rows of 512 pixels. Each 8 x 8 bit block is gathered
// into one 64-bit lane by a byte transpose, turned there by one affine
// transform (the block is the transform's matrix, applied to the bytes of
// the identity), and its bytes spread to their destination rows by a second
// byte transpose; the AVX2 tile spends three rounds of masked exchanges on
// what the one transform does. It took a chunk's turn from 4.3 to 3.4 us
// (4096 x 64) and a 4096 x 4096 block's in cache from 256 to 214 us to
// 315 to 221 (the AVX2 kernel's to this one's). Large blocks go in
// squares of 1,024 source rows whose destination rows are made whole in
// registers (below).
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

#if defined(__AVX512BW__) && defined(__GFNI__)

namespace {

// Chunks' strips of a tile's width (large blocks go in DETurnLines1's squares).
constexpr DEWalk kWalk = {512, 512, 512, 64};

// Asks for the lines of a row's 64 bytes, dwRows rows nStride apart, into
// the first level (the square's comment, below, says why). DEPrefetchRows
// asks for the same lines into the second; its general form (any length,
// rows side by side taken as one piece) is not unrolled as this one is.
inline void DEAskRows1(const BYTE* p, DWORD dwRows, std::ptrdiff_t nStride)
{
    for (DWORD y = 0; y < dwRows; y++, p += nStride) {
        _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
        if (reinterpret_cast<std::uintptr_t>(p) & 63)
            _mm_prefetch(reinterpret_cast<const char*>(p + 63), _MM_HINT_T0);
    }
}

// Rows 8k to 8k + 7 of the tile, byte c of each, hold the 8 x 8 block of
// band k and byte column c; pixel 8c + i of row 8k + j is bit 7 - i of
// byte j. Transposed so that the block is one 64-bit lane (byte j from row
// 8k + j), the affine transform with the block as matrix applied to the
// bytes 0x80 >> i gives in byte i bit 7 - j from bit 7 - i of row j: byte k
// of the destination row of pixel 8c + i. A second byte transpose, across
// the bands, puts those eight bytes of each destination row side by side:
// put(m, o) takes them, o[n], lane l, half q holding the row of pixel
// 128l + 16m + 2n + q.
//
// With Edge, only the first dwRows rows and cbRow bytes of each are read
// (the others taken as 0): a square at the block's edge.
//
// DETurnBlocks1Gfni leaves the turned blocks before the second transpose:
// w[m][k], lane l, half q, byte i: byte k of the destination row of pixel
// 8 (16l + 2m + q) + i.
//
// lpAhead: dwAhead rows asked for (DEAskRows1) eight at a time, one group
// before each of the tile's eight-row groups.
template <bool Edge = false>
inline void DETurnBlocks1Gfni(const BYTE* lpIn, std::ptrdiff_t nInStride, __m512i w[8][8], DWORD dwRows = 64,
                              __mmask64 kRow = ~__mmask64(0), const BYTE* lpAhead = nullptr, DWORD dwAhead = 0)
{
    const __m512i kBits = _mm512_set1_epi64(0x0102040810204080ll);
    for (int k = 0; k < 8; k++) {
        if (dwAhead > 8u * k)
            DEAskRows1(lpAhead + 8 * k * nInStride, dwAhead - 8 * k < 8u ? dwAhead - 8 * k : 8u, nInStride);
        __m512i r[8], o[8];
        for (int j = 0; j < 8; j++)
            if (!Edge)
                r[j] = _mm512_loadu_si512(lpIn + (8 * k + j) * nInStride);
            else
                r[j] = DWORD(8 * k + j) < dwRows ? _mm512_maskz_loadu_epi8(kRow, lpIn + (8 * k + j) * nInStride)
                                                 : _mm512_setzero_si512();
        DETransposeRows(r, o);
        for (int m = 0; m < 8; m++)
            w[m][k] = _mm512_gf2p8affine_epi64_epi8(kBits, o[m], 0);
    }
}

template <bool Edge = false, class Put>
inline void DETurnRows1Gfni(const BYTE* lpIn, std::ptrdiff_t nInStride, Put put, DWORD dwRows = 64,
                            __mmask64 kRow = ~__mmask64(0), const BYTE* lpAhead = nullptr, DWORD dwAhead = 0)
{
    alignas(64) __m512i w[8][8];
    DETurnBlocks1Gfni<Edge>(lpIn, nInStride, w, dwRows, kRow, lpAhead, dwAhead);
    for (int m = 0; m < 8; m++) {
        __m512i o[8];
        DETransposeRows(w[m], o);
        put(m, o);
    }
}

// A chunk's tile, its destination rows of 8 bytes side by side: the second
// byte transpose stops at 4-byte units, c[0..7] (DETransposeRows), and two
// rounds of lane shuffles and two-table permutes put each lane's run of
// eight rows, the last first, into one vector, stored as 64 bytes (lane l's
// run 1 KB below lane 0's). Rows 2n + q of a lane are dword n % 2 * 2 + q
// of c[n / 2] (bytes 0 to 3) and c[n / 2 + 4] (bytes 4 to 7). Two rounds
// in place of the transpose's last and the runs' two: a 4096 x 64 chunk in
// cache took 2.6 to 2.7 against 2.8 to 3.0 us (Linux), 2.8 to 2.9 against
// 3.1 to 3.2 (Wine), in two interleaved runs each.
void DETurnRuns1Gfni(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut)
{
    alignas(64) __m512i w[8][8];
    DETurnBlocks1Gfni(lpIn, nInStride, w);
    // Run qword j is row 7 - j: rows 4 to 7 from lane 2 of x (its second
    // c), rows 0 to 3 from lane 0 (its first); the high dwords from y.
    const __m512i kLane0 = _mm512_setr_epi32(11, 27, 10, 26, 9, 25, 8, 24, 3, 19, 2, 18, 1, 17, 0, 16);
    const __m512i kLane1 = _mm512_setr_epi32(15, 31, 14, 30, 13, 29, 12, 28, 7, 23, 6, 22, 5, 21, 4, 20);
    for (int m = 0; m < 8; m++) {
        const __m512i* r = w[m];
        const __m512i b0 = _mm512_unpacklo_epi8(r[0], r[1]), b1 = _mm512_unpackhi_epi8(r[0], r[1]);
        const __m512i b2 = _mm512_unpacklo_epi8(r[2], r[3]), b3 = _mm512_unpackhi_epi8(r[2], r[3]);
        const __m512i b4 = _mm512_unpacklo_epi8(r[4], r[5]), b5 = _mm512_unpackhi_epi8(r[4], r[5]);
        const __m512i b6 = _mm512_unpacklo_epi8(r[6], r[7]), b7 = _mm512_unpackhi_epi8(r[6], r[7]);
        const __m512i c[8] = {_mm512_unpacklo_epi16(b0, b2), _mm512_unpackhi_epi16(b0, b2),
                              _mm512_unpacklo_epi16(b1, b3), _mm512_unpackhi_epi16(b1, b3),
                              _mm512_unpacklo_epi16(b4, b6), _mm512_unpackhi_epi16(b4, b6),
                              _mm512_unpacklo_epi16(b5, b7), _mm512_unpackhi_epi16(b5, b7)};
        for (int h = 0; h < 2; h++) {
            // Rows 8h to 8h + 7 of each lane: c[2h], c[2h + 1] and their high parts.
            const __m512i& lo = c[2 * h];
            const __m512i& hi = c[2 * h + 1];
            const __m512i x01 = _mm512_shuffle_i32x4(lo, hi, 0x44), x23 = _mm512_shuffle_i32x4(lo, hi, 0xEE);
            const __m512i y01 = _mm512_shuffle_i32x4(c[2 * h + 4], c[2 * h + 5], 0x44);
            const __m512i y23 = _mm512_shuffle_i32x4(c[2 * h + 4], c[2 * h + 5], 0xEE);
            BYTE* lpLast = lpOut - 8 * (16 * m + 8 * h + 7);
            _mm512_storeu_si512(lpLast, _mm512_permutex2var_epi32(x01, kLane0, y01));
            _mm512_storeu_si512(lpLast - 1024, _mm512_permutex2var_epi32(x01, kLane1, y01));
            _mm512_storeu_si512(lpLast - 2048, _mm512_permutex2var_epi32(x23, kLane0, y23));
            _mm512_storeu_si512(lpLast - 3072, _mm512_permutex2var_epi32(x23, kLane1, y23));
        }
    }
}

void DETurnTile1Gfni(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    if (nOutStep == -8) {
        DETurnRuns1Gfni(lpIn, nInStride, lpOut);
        return;
    }
    DETurnRows1Gfni(lpIn, nInStride, [&](int m, const __m512i o[8]) {
        for (int n = 0; n < 8; n++) {
            BYTE* lpRow = lpOut + (16 * m + 2 * n) * nOutStep;
            const std::ptrdiff_t nLane = 128 * nOutStep;
            DEStoreHalves(lpRow, lpRow + nOutStep, _mm512_castsi512_si128(o[n]));
            DEStoreHalves(lpRow + nLane, lpRow + nLane + nOutStep, _mm512_extracti32x4_epi32(o[n], 1));
            DEStoreHalves(lpRow + 2 * nLane, lpRow + 2 * nLane + nOutStep, _mm512_extracti32x4_epi32(o[n], 2));
            DEStoreHalves(lpRow + 3 * nLane, lpRow + 3 * nLane + nOutStep, _mm512_extracti32x4_epi32(o[n], 3));
        }
    });
}

// The first bytes of a vector, as a mask.
inline __mmask64 DEFirstBytes(DWORD cb)
{
    return cb >= 64 ? ~__mmask64(0) : (__mmask64(1) << cb) - 1;
}

// A square of 64 x Tiles source rows by 512 pixels turned into whole
// destination lines: the row of pixel p, at lpOut + p * nOutStep, gets its
// 8 x Tiles bytes in adjacent 64-byte stores. The tiles' rows go to a
// buffer on the stack (68 KB for 1,024 rows; two where the lines are
// streamed in the 64-bit build, DETurnLines1), 8 bytes of each destination
// row from each tile; an 8 x 8 transpose of those 8-byte pieces across
// eight tiles then makes each line. The staged squares' 8-byte writes, 512
// a tile, were most of their turn's work. Lines of 64 bytes a stride apart
// are what the memory handles worst, so the square is two bands tall, 128
// bytes a row (8192 x 8192 took 1,263 to 1,451 us against 1,794 to 2,092
// in 64-byte lines, and 1,633 in 256-byte ones). lpAhead is the next
// square's first source row, of which dwAhead rows are asked for (a
// request, not a read: it cannot fault), each tile the next square's rows
// of the same tile, eight of them before each of its eight-row groups and
// into the first level. Cold, the source's misses were most of the cost
// (the tiles alone took 170 to 180 us on 4096 x 4096 from memory, 39 from
// the first level), and asking for a tile's 64 rows at its start into the
// second level came too late. Against two copies of that kernel, the
// fastest of ten cold in four interleaved runs: Linux 4001 x 3999 200 to
// 262 us against 221 to 293, 4096 x 4096 193 to 279 against 216 to 312,
// 8192 x 8192 952 to 1,031 against 959 to 1,133, faster than both copies
// in nine cases of twelve (ten by the medians); under Wine 220 to 242
// against 222 to 326, 221 to 248 against 225 to 313, 976 to 1,191 against
// 1,009 to 1,365, nine of twelve. In cache 8192 x 8192 took up to 10 %
// less (faster than both copies in seven runs of eight, both builds), the
// 2 MB blocks as long (4096 x 4096 under Wine 1 to 5 % longer). Asked for
// at once into the first level, or spread as now into the second, they
// were not faster cold. With Edge, only dwColumns pixels of dwRows rows
// are read and written.
//
// The square's buffer: b[8m + n][t] is o[n] of tile t (DETurnRows1Gfni),
// for 8 or 16 tiles. A gather step's pieces lie side by side and each
// step's a line past the last one's, so that a tile's 64 vectors still fall
// into 64 sets of the first level. In tiles of 4 KB (b[t][g]) a step's 16
// loads fell into one set of its 12 ways, which cost where the lines are
// streamed and the buffer has the first level to itself: 8192 x 8192 in
// cache took 626 to 738 against 665 to 785 us on Linux (the fastest of
// ten, six interleaved runs), 774 to 870 against 845 to 1,084 under Wine
// (five); cold 904 to 1,233 against 979 to 1,180 (faster in five runs of
// six) and 1,043 to 1,539 against 1,089 to 1,383 (four of five).
typedef __m512i DESquare1[64][17];

// A square whose tiles are in its buffer and whose lines are not yet written.
struct DELines1 {
    const DESquare1* lpBuffer;
    BYTE* lpOut;
    std::ptrdiff_t nOutStep;
    DWORD dwColumns, dwRows;
    bool bStream, bEdge;
};

// Gather steps u0 to u1 - 1 of 128 (u = 2g + q below) of a square's lines.
template <bool Stream, int Tiles, bool Edge>
void DEWriteLines1(const DELines1& sq, int u0, int u1)
{
    const DESquare1& b = *sq.lpBuffer;
    const DWORD dwColumns = sq.dwColumns, dwRows = sq.dwRows;
    const DWORD cbLine = (dwRows + 7) / 8;
    // Piece p = 2l + q of b[g][t] is tile t's share of the row of pixel
    // 128l + 2g + q: the transpose gathers row p's pieces into y[p].
    for (int u = u0; u < u1; u++) {
        const int g = u / 2, q = u % 2;
        __m512i y[Tiles / 8][4];
        for (int h = 0; h < Tiles / 8; h++) {
            if (Edge && 64u * h >= cbLine)
                continue;
            __m512i a[4];
            for (int t = 0; t < 4; t++)
                a[t] = q ? _mm512_unpackhi_epi64(b[g][8 * h + 2 * t], b[g][8 * h + 2 * t + 1])
                         : _mm512_unpacklo_epi64(b[g][8 * h + 2 * t], b[g][8 * h + 2 * t + 1]);
            const __m512i lo = _mm512_shuffle_i64x2(a[0], a[1], 0x44);
            const __m512i hi = _mm512_shuffle_i64x2(a[0], a[1], 0xEE);
            const __m512i lo2 = _mm512_shuffle_i64x2(a[2], a[3], 0x44);
            const __m512i hi2 = _mm512_shuffle_i64x2(a[2], a[3], 0xEE);
            y[h][0] = _mm512_shuffle_i64x2(lo, lo2, 0x88);
            y[h][1] = _mm512_shuffle_i64x2(lo, lo2, 0xDD);
            y[h][2] = _mm512_shuffle_i64x2(hi, hi2, 0x88);
            y[h][3] = _mm512_shuffle_i64x2(hi, hi2, 0xDD);
        }
        for (int l = 0; l < 4; l++) {
            const DWORD p = 128 * l + 2 * g + q;
            if (Edge && p >= dwColumns)
                continue;
            for (int h = 0; h < Tiles / 8; h++) {
                BYTE* lpLine = sq.lpOut + std::ptrdiff_t(p) * sq.nOutStep + 64 * h;
                if (Edge && 64u * h + 64 > cbLine) {
                    if (64u * h < cbLine)
                        _mm512_mask_storeu_epi8(lpLine, DEFirstBytes(cbLine - 64 * h), y[h][l]);
                } else if (Stream)
                    _mm512_stream_si512(reinterpret_cast<__m512i*>(lpLine), y[h][l]);
                else
                    _mm512_storeu_si512(lpLine, y[h][l]);
            }
        }
    }
}

template <bool Stream, bool Edge>
void DEWriteLines1(const DELines1& sq, int u0, int u1)
{
    if (sq.dwRows > 512)
        DEWriteLines1<Stream, 16, Edge>(sq, u0, u1);
    else
        DEWriteLines1<Stream, 8, Edge>(sq, u0, u1);
}

void DEWriteLines1(const DELines1& sq, int u0, int u1)
{
    if (sq.bStream && !sq.bEdge)
        DEWriteLines1<true, false>(sq, u0, u1);
    else if (sq.bStream)
        DEWriteLines1<true, true>(sq, u0, u1);
    else if (!sq.bEdge)
        DEWriteLines1<false, false>(sq, u0, u1);
    else
        DEWriteLines1<false, true>(sq, u0, u1);
}

// A square's tiles (above) turned into its buffer and, after each tile,
// an equal share of lpLast's lines (the square before, if any) written.
template <int Tiles, bool Edge>
void DETurnSquare1Tiles(const BYTE* lpIn, std::ptrdiff_t nInStride, DESquare1& b, const BYTE* lpAhead, DWORD dwAhead,
                        DWORD dwColumns, DWORD dwRows, const DELines1* lpLast)
{
    const __mmask64 kRow = DEFirstBytes((dwColumns + 7) / 8);
    for (int t = 0; t < Tiles; t++) {
        const std::ptrdiff_t nTile = 64 * t * nInStride;
        const DWORD dwAsk = dwAhead > 64u * t ? (dwAhead - 64 * t < 64u ? dwAhead - 64 * t : 64u) : 0;
        const BYTE* lpAsk = dwAsk ? lpAhead + nTile : nullptr;
        const auto put = [&](int m, const __m512i o[8]) {
            for (int n = 0; n < 8; n++)
                b[8 * m + n][t] = o[n];
        };
        if (!Edge)
            DETurnRows1Gfni(lpIn + nTile, nInStride, put, 64, ~__mmask64(0), lpAsk, dwAsk);
        else if (dwRows > 64u * t)
            DETurnRows1Gfni<true>(lpIn + nTile, nInStride, put, dwRows - 64 * t, kRow, lpAsk, dwAsk);
        else {
            // No rows: its bytes of each line lie past the line's end.
            DEAskRows1(lpAsk, dwAsk, nInStride);
            for (int g = 0; g < 64; g++)
                b[g][t] = _mm512_setzero_si512();
        }
        if (lpLast)
            DEWriteLines1(*lpLast, 128 * t / Tiles, 128 * (t + 1) / Tiles);
    }
}

template <bool Edge>
void DETurnSquare1Tiles(const BYTE* lpIn, std::ptrdiff_t nInStride, DESquare1& b, const BYTE* lpAhead, DWORD dwAhead,
                        DWORD dwColumns, DWORD dwRows, const DELines1* lpLast)
{
    if (dwRows > 512)
        DETurnSquare1Tiles<16, Edge>(lpIn, nInStride, b, lpAhead, dwAhead, dwColumns, dwRows, lpLast);
    else
        DETurnSquare1Tiles<8, Edge>(lpIn, nInStride, b, lpAhead, dwAhead, dwColumns, dwRows, lpLast);
}

// A block with long destination rows, left to right in bands of 1,024
// source rows (the last what is left), each square asking for the next
// one's rows, also at the edges (4001 x 3999: 231 against 253 us in five
// interleaved runs, 3.13 against 3.44 x memcpy under Wine in three). The
// squares at the right and bottom edges read and write only the block's
// pixels. Where the rows are a multiple of 64 bytes apart but start past a
// line (the C heap's large blocks start 16 bytes past one), the first
// column of squares and the first band are just wide enough to end on a
// line, so that every later square reads and writes whole lines and no
// line is shared by two squares, on blocks of 4 MB and more: 8192 x 8192
// in cache took 440 to 555 against 680 to 730 us (Linux), 510 to 580
// against 560 to 660 (Wine). With Stream, the bands whose lines are whole
// (every band after a first one cut short) are streamed: 8192 x 8192
// cold, 16 bytes past a line, went from 2.36 to 2.13 x memcpy (Linux) and
// from 2.67 to 2.27 (Wine), the medians of seven and five runs of two
// copies of each kernel interleaved; in cache from as fast to a fifth
// slower. Streamed so, 2 MB blocks (4096 x 4096) were slower cold and in
// cache: 128-byte pieces a stride apart are a poor pattern for streaming
// stores, which only pay here where the block leaves the caches. Each
// column of squares walked top to bottom instead (its destination one
// region, filled within a few squares) was slower cold in both builds:
// 4096 x 4096 282 to 312 against 248 to 284 us (Linux, four runs of two
// copies of each kernel interleaved), 277 to 363 against 263 to 330 (Wine,
// three), and 5 to 10 % slower in cache; pairs of columns and groups of
// four, each band's squares left to right, were no faster. Where the block
// is streamed, each square's lines are written during the next square's
// tiles, a share after each tile, from a second buffer: the source's
// misses and the lines' stores then overlap instead of taking turns (the
// two patterns alone each took about memcpy's time, together their sum).
// 8192 x 8192 on Linux, medians of ten against two copies of the kernel
// before, three interleaved runs in a quiet hour: cold 832 to 1,029 us
// against 963 to 1,131, in cache 656 to 692 against 771 to 850. The 32-bit
// build under Wine was no faster (cold 1,127 and 1,273 against 980 to
// 1,134, in cache 804 and 927 against 839 to 887; in five busier runs
// faster than both copies once and slower than both once) and keeps one
// buffer. Blocks that stay plain (4096 x 4096, 4001 x 3999) were slower
// so: cold 274 to 302 against 224 to 289 on Linux.
template <bool Stream>
void DETurnLines1(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    const std::ptrdiff_t nOutStep = -std::ptrdiff_t(wDstStride);
    const DWORD dwSrcOff = DWORD(reinterpret_cast<std::uintptr_t>(lpSrc) & 63);
    const DWORD dwDstOff = DWORD(reinterpret_cast<std::uintptr_t>(lpDst) & 63);
    // The edge squares this adds pay only on blocks that the caches do not
    // hold (4096 x 4096 under Wine in cache: 135 to 155 against 120 to 125 us).
    const bool bLarge = DWORD(wWidth) * wDstStride >= kStreamBytes;
    const DWORD dwFirstColumns = bLarge && wSrcStride % 64 == 0 && dwSrcOff ? 8 * (64 - dwSrcOff) : 512u;
    const DWORD dwFirstRows = bLarge && wDstStride % 64 == 0 && dwDstOff ? 8 * (64 - dwDstOff) : 1024u;
    // Each square's lines written during the next square's tiles (above),
    // in the 64-bit build only.
    constexpr bool bOverlap = Stream && sizeof(void*) == 8;
    alignas(64) DESquare1 b[bOverlap ? 2 : 1];
    DELines1 last = {};
    int iBuffer = 0;
    for (DWORD by = 0; by < wHeight;) {
        const DWORD dwBand = by ? 1024u : dwFirstRows;
        const DWORD dwRows = wHeight - by < dwBand ? wHeight - by : dwBand;
        // Streamed where the band's lines are whole: all but a first band cut short.
        const bool bStreamBand = Stream && (dwDstOff + by / 8) % 64 == 0;
        for (DWORD bx = 0; bx < wWidth;) {
            const DWORD dwWide = bx ? 512u : dwFirstColumns;
            const DWORD dwColumns = wWidth - bx < dwWide ? wWidth - bx : dwWide;
            const BYTE* lpIn = lpSrc + std::ptrdiff_t(by) * wSrcStride + bx / 8;
            // The next square's first line of each row, as many rows as this
            // square's tiles ask for and the block has (none past the last).
            const bool bRight = bx + dwColumns < wWidth;
            const BYTE* lpAhead = bRight ? lpIn + dwColumns / 8 : lpSrc + std::ptrdiff_t(by + dwRows) * wSrcStride;
            const DWORD dwLeft = bRight ? dwRows : wHeight - by - dwRows;
            const DWORD dwAsked = dwRows > 512 ? 1024u : 512u;
            const DWORD dwAhead = dwLeft < dwAsked ? dwLeft : dwAsked;
            BYTE* lpOut = lpDst + std::ptrdiff_t(wWidth - 1 - bx) * wDstStride + by / 8;
            const bool bEdge = dwColumns != 512 || (dwRows != 1024 && dwRows != 512);
            const DELines1* lpLast = bOverlap && last.lpBuffer ? &last : nullptr;
            if (!bEdge)
                DETurnSquare1Tiles<false>(lpIn, wSrcStride, b[iBuffer], lpAhead, dwAhead, dwColumns, dwRows, lpLast);
            else
                DETurnSquare1Tiles<true>(lpIn, wSrcStride, b[iBuffer], lpAhead, dwAhead, dwColumns, dwRows, lpLast);
            last = DELines1{&b[iBuffer], lpOut, nOutStep, dwColumns, dwRows, bStreamBand, bEdge};
            if (bOverlap)
                iBuffer ^= 1;
            else
                DEWriteLines1(last, 0, 128);
            bx += dwColumns;
        }
        by += dwRows;
    }
    if (bOverlap && last.lpBuffer)
        DEWriteLines1(last, 0, 128);
    if (Stream)
        _mm_sfence();
}

}  // namespace

void DERotate1Avx512(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, 1, wSrcStride, wDstStride))
        return;
    // Long destination rows: whole lines a square at a time.
    if (wDstStride > 4 * kWalk.dwSquare / 8) {
        // Whole lines, past the caches where the block leaves them anyway.
        if (DWORD(wWidth) * wDstStride >= kStreamBytes && wDstStride % 64 == 0)
            DETurnLines1<true>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
        else
            DETurnLines1<false>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
        return;
    }
    // Chunks: whole tiles here, in the shared strip walk (a walk of its own
    // in the 64-bit build, asking for the second line of each row's 64
    // bytes, which the shared walk now asks for too, was no faster); the
    // columns right of them are a block of their own, whose turn fills the
    // destination's first rows: the AVX2 kernel, with its narrower tiles,
    // turns it.
    const DWORD dwWide = wWidth / 512u * 512u;
    DETurnSquares<DETurnTiles<DETurnTile1Gfni, 1, 512, 64>, DETurnPlain1, 1, kWalk>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride, DESpan{0, dwWide, 0, wHeight / 64u * 64u});
    if (dwWide < wWidth)
        DERotate1Avx2(lpSrc + dwWide / 8, lpDst, static_cast<WORD>(wWidth - dwWide), wHeight, wSrcStride, wDstStride);
}

#endif
