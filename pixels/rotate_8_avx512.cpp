// The 8-bit quarter turn in AVX-512 vectors: tiles of 16 source rows of 64
// pixels, a 16 x 16 byte transpose in each 16-byte lane. Chunks: written 16
// bytes to a destination row (the AVX2 tiles write 8), which took a
// 4096 x 64 chunk's turn from about 18 to 13 us. Large blocks: each
// transposed vector written whole into a stage ordered by lanes (below).
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

#if defined(__AVX512BW__)

namespace {

constexpr DEWalk kWalk = {64, 256, 256, 16, 0, 4};  // as rotate_8_avx2.cpp, for chunks

#if defined(__i386__)
// The 32-bit build has eight vector registers, too few for a 16-row
// transpose, whose spills cost a fifth of the tile's time: each half of the
// rows (0 to 7, then 8 to 15) is transposed on its own, 8 x 16 in each lane,
// the first half kept on the stack, and the halves' 8-byte pieces joined
// into the destination rows (chunks only). A 4096 x 64 chunk in cache took 17.4 us
// against 21.9 with the 16-row transpose.
void DETurnTile8Avx512(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    alignas(64) __m512i first[8];
    __m512i r[8], o[8];
    for (int half = 0; half < 2; half++) {
        for (int j = 0; j < 8; j++)
            r[j] = _mm512_loadu_si512(lpIn + (8 * half + j) * nInStride);
        DETransposeRows(r, half ? o : first);
    }
    // first[m] and o[m], lane l: bytes 2m (low half) and 2m + 1 (high half)
    // of lane l of rows 0 to 7 and of rows 8 to 15.
    for (int m = 0; m < 8; m++) {
        DEStoreLanes(_mm512_unpacklo_epi64(first[m], o[m]), lpOut + 2 * m * nOutStep, 16 * nOutStep);
        DEStoreLanes(_mm512_unpackhi_epi64(first[m], o[m]), lpOut + (2 * m + 1) * nOutStep, 16 * nOutStep);
    }
}
#else
// Row i of lane l of the transposed rows is the destination row of source
// column 16l + i.
void DETurnTile8Avx512(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    __m512i r[16];
    for (int j = 0; j < 16; j++)
        r[j] = _mm512_loadu_si512(lpIn + j * nInStride);
    DETransposeLanes16(r);
    for (int i = 0; i < 16; i++)
        DEStoreLanes(r[i], lpOut + i * nOutStep, 16 * nOutStep);
}
#endif

// Large blocks: tiles written whole into a stage ordered by lanes. A
// 16-row tile's transpose leaves, in lane l of its row i, the 16-byte piece
// of the destination line of column 16l + i. Staged as lines, each
// vector took four 16-byte stores and three lane extracts (in the 32-bit
// build 327 instructions a tile, with the spills). Here each vector is
// stored whole, into slot i of a 1 KB block a tile (the stage holds a
// band's 16 blocks), and the copy out reads each line's pieces from their
// lanes: it moved 16 bytes at a time anyway, and streaming, it joins four
// pieces into one 64-byte store. In cache (2048 x 2048) the turn took 260
// to 304 us against 342 to 384 for the tiles writing lines under Wine, 267
// to 300 against 332 to 355 on Linux (there the AVX2 kernel's; three runs
// each).
constexpr DWORD kLaneSquare = 64, kLaneBand = 256;

// Squares asked for together, as DEWalk::dwRun: two squares of 64 columns
// (128 bytes of each row), where the tiles' 16-byte writes into lines took
// four.
constexpr DWORD kLaneRun = 2;

// Loads, stores and the 64-bit interleaves of one vector width, for the
// tile below in 512-bit vectors (64 columns) and in 128-bit ones (16, the
// columns right of the last whole 64).
inline __m512i DELoadRow(const BYTE* p, __m512i) { return _mm512_loadu_si512(p); }
inline __m128i DELoadRow(const BYTE* p, __m128i) { return DELoadVector(p); }
inline void DEStoreSlot(BYTE* p, __m512i v) { _mm512_store_si512(p, v); }
inline void DEStoreSlot(BYTE* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m512i DEUnpackLo64(__m512i a, __m512i b) { return _mm512_unpacklo_epi64(a, b); }
inline __m512i DEUnpackHi64(__m512i a, __m512i b) { return _mm512_unpackhi_epi64(a, b); }
inline __m128i DEUnpackLo64(__m128i a, __m128i b) { return _mm_unpacklo_epi64(a, b); }
inline __m128i DEUnpackHi64(__m128i a, __m128i b) { return _mm_unpackhi_epi64(a, b); }

// 16 source rows: the 16 x 16 transpose in each lane, its row i stored at
// lpOut + 64 i. Two passes, so that few vectors are live at once (the
// 32-bit build has eight registers): each group of four rows in two rounds
// of interleaves into c[g][j], a lane holding its columns 4j to 4j + 3 of
// the group's rows (32 bits a column), then for each j the groups' pieces
// joined in two more rounds. Not inlined: inlined into the walk, GCC's
// 32-bit code took every loaded row through the stack.
template <class V>
[[gnu::noinline]] void DETurnTile8Lanes(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut)
{
    alignas(64) V c[4][4];
    for (int g = 0; g < 4; g++) {
        const BYTE* p = lpIn + 4 * g * nInStride;
        const V r0 = DELoadRow(p, V()), r1 = DELoadRow(p + nInStride, V());
        const V r2 = DELoadRow(p + 2 * nInStride, V()), r3 = DELoadRow(p + 3 * nInStride, V());
        const V b0 = DEUnpackLo8(r0, r1), b1 = DEUnpackHi8(r0, r1), b2 = DEUnpackLo8(r2, r3), b3 = DEUnpackHi8(r2, r3);
        c[g][0] = DEUnpackLo16(b0, b2);
        c[g][1] = DEUnpackHi16(b0, b2);
        c[g][2] = DEUnpackLo16(b1, b3);
        c[g][3] = DEUnpackHi16(b1, b3);
    }
    for (int j = 0; j < 4; j++) {
        // Columns 4j and 4j + 1 (lo), 4j + 2 and 4j + 3 (hi), rows 0 to 7 and 8 to 15.
        const V lo01 = DEUnpackLo32(c[0][j], c[1][j]), hi01 = DEUnpackHi32(c[0][j], c[1][j]);
        const V lo23 = DEUnpackLo32(c[2][j], c[3][j]), hi23 = DEUnpackHi32(c[2][j], c[3][j]);
        DEStoreSlot(lpOut + 64 * (4 * j), DEUnpackLo64(lo01, lo23));
        DEStoreSlot(lpOut + 64 * (4 * j + 1), DEUnpackHi64(lo01, lo23));
        DEStoreSlot(lpOut + 64 * (4 * j + 2), DEUnpackLo64(hi01, hi23));
        DEStoreSlot(lpOut + 64 * (4 * j + 3), DEUnpackHi64(hi01, hi23));
    }
}

inline __m128i DEPiece(const BYTE* p)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

// A destination line from dwPieces pieces of the stage, 1 KB apart from
// lpPiece on: streamed (bStream), in 64-byte stores where the line starts
// on a line, or written through the caches.
inline void DECopyPieces(BYTE* lpLine, const BYTE* lpPiece, DWORD dwPieces, bool bStream)
{
    DWORD k = 0;
    if (bStream && (reinterpret_cast<std::uintptr_t>(lpLine) & 63) == 0)
        for (; k + 4 <= dwPieces; k += 4) {
            __m512i v = _mm512_castsi128_si512(DEPiece(lpPiece + 1024 * k));
            v = _mm512_inserti32x4(v, DEPiece(lpPiece + 1024 * (k + 1)), 1);
            v = _mm512_inserti32x4(v, DEPiece(lpPiece + 1024 * (k + 2)), 2);
            v = _mm512_inserti32x4(v, DEPiece(lpPiece + 1024 * (k + 3)), 3);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(lpLine + 16 * k), v);
        }
    for (; k < dwPieces; k++) {
        if (bStream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(lpLine + 16 * k), DEPiece(lpPiece + 1024 * k));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lpLine + 16 * k), DEPiece(lpPiece + 1024 * k));
    }
}

// DETurnBands at 8 bits on the lane-ordered stage, for destination rows a
// multiple of 64 bytes apart: squares of 64 columns (the last one a
// multiple of 16 wide, in 128-bit tiles, one lane of the stage's slots
// each, instead of a second sweep down the block), bands of 256 rows, one
// tile (16 rows) a step, the next run's rows asked for as there. The rows
// below the span go through the plain walk into a stage of their own
// (lines of 16 bytes), joined to the band's last lines.
void DETurnBands8Lanes(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride,
                       DESpan span)
{
    const DWORD Square = kLaneSquare, Band = kLaneBand, Run = kLaneRun;
    const std::ptrdiff_t nDstStep = -static_cast<std::ptrdiff_t>(wDstStride);
    alignas(64) BYTE abLanes[Band * Square];  // 16 KB
    alignas(16) BYTE abTail[Square * 16];     // 1 KB
    const bool bStream = DWORD(wWidth) * wDstStride >= kStreamBytes &&
                         ((reinterpret_cast<std::uintptr_t>(lpDst) | wDstStride) & 15) == 0;
    // Rows a multiple of 64 bytes apart, the only ones this walk takes.
    DWORD dwBand = bStream ? DEFirstBand<8, 16, kLaneBand>(lpDst, span.y0) : Band;
    for (DWORD by = span.y0; by < wHeight; by += dwBand, dwBand = Band) {
        const DWORD dwRows = by >= span.y1 ? 0 : by + dwBand < span.y1 ? dwBand : span.y1 - by;
        const DWORD dwEnd = by + dwRows < span.y1 ? by + dwRows : (by + dwBand < wHeight ? by + dwBand : wHeight);
        const DWORD cbTail = dwEnd - by - dwRows;
        for (DWORD bx = span.x0; bx < span.x1; bx += Square) {
            const DWORD dwColumns = bx + Square < span.x1 ? Square : span.x1 - bx;
            const BYTE* lpIn = lpSrc + by * wSrcStride + bx;
            BYTE* lpOut = lpDst + (wWidth - 1 - bx) * wDstStride + by;
            const DWORD q = (bx - span.x0) / Square % Run;
            const DWORD nx = bx + (Run - q) * Square;
            const DWORD dwRunAhead = nx >= span.x1 ? 0 : span.x1 - nx < Run * Square ? span.x1 - nx : Run * Square;
            for (DWORD y = 0; y < dwRows; y += 16) {
                if (dwRunAhead) {
                    const DWORD n = y + 16 < dwRows ? 16 : dwEnd - by - y;
                    const DWORD r0 = q * n / Run, r1 = (q + 1) * n / Run;
                    DEPrefetchRows<false>(lpSrc + (by + y + r0) * wSrcStride + nx, r1 - r0, wSrcStride, dwRunAhead);
                }
                const BYTE* lpTile = lpIn + std::ptrdiff_t(y) * wSrcStride;
                if (dwColumns == Square)
                    DETurnTile8Lanes<__m512i>(lpTile, wSrcStride, abLanes + y * Square);
                else
                    for (DWORD n = 0; n < dwColumns; n += 16)
                        DETurnTile8Lanes<__m128i>(lpTile + n, wSrcStride, abLanes + y * Square + n);
            }
            if (cbTail)
                DETurnPlain8(lpIn + std::ptrdiff_t(dwRows) * wSrcStride, abTail, static_cast<WORD>(Square), wSrcStride,
                             16, DESpan{0, dwColumns, 0, cbTail});
            for (DWORD c = 0; c < dwColumns; c++) {
                BYTE* lpLine = lpOut + std::ptrdiff_t(c) * nDstStep;
                DECopyPieces(lpLine, abLanes + (c % 16) * 64 + (c / 16) * 16, dwRows / 16, bStream && cbTail == 0);
                if (cbTail)
                    std::memcpy(lpLine + dwRows, abTail + (Square - 1 - c) * 16, cbTail);
            }
        }
    }
    if (bStream)
        _mm_sfence();
}

}  // namespace

void DERotate8Avx512(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    // Long destination rows a multiple of 64 bytes apart, staged in bands:
    // the lane-ordered stage, in both builds; the columns right of the last
    // 16 through the plain walk. Cold, 4096 x 4096 took 1,863 to 2,220 us
    // against 1,919 to 2,399 for the tiles below under Wine and 1,980 to 2,195
    // against 2,043 to 2,274 on Linux (three runs each, the fastest of ten).
    // With other strides (4001 x 3999: 4,000 bytes) it was faster in cache
    // but 2 to 12 % slower cold in both builds, even with 32-byte stores on
    // a first band ending on 32 bytes: those keep the tiles below.
    if (wDstStride > 4 * kWalk.dwSquare && wDstStride % 64 == 0) {
        if (!DEStridesHold(wWidth, wHeight, 8, wSrcStride, wDstStride))
            return;
        const DWORD dwTiled = wWidth / 16u * 16u;
        if (dwTiled)
            DETurnBands8Lanes(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride,
                              DESpan{0, dwTiled, 0, wHeight / 16u * 16u});
        DETurnPlain8(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwTiled, wWidth, 0, wHeight});
        return;
    }
#if !defined(__i386__)
    // Other long destination rows, staged in bands: the AVX2 tiles, which
    // were as fast on 4096 x 4096 and a fifth faster on 4001 x 3999. In the
    // 32-bit build, whose AVX2 tile spills, this tile's halves turn them too:
    // 4001 x 3999 took 1,305 to 1,416 us against the AVX2 kernel's 1,668 to
    // 1,751, 4096 x 4096 1,597 to 1,948 against 1,818 to 1,953 (the fastest
    // of ten interleaved runs, three runs), in cache 1,258 against 1,594 and
    // 1,480 against 1,836.
    if (wDstStride > 4 * kWalk.dwSquare) {
        DERotate8Avx2(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
        return;
    }
#endif
    // The columns left of the last whole tile: the SSE2 tile, twice down.
    DETurnTiled<DETurnTile8Avx512, DETurnPlain8, 8, 64, 16, kWalk, DETurnStacked<DETurnTile8Vectors, 8, 8>, 16>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

#endif
