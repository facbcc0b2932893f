// The 24-bit quarter turn with AVX-512 byte permutes (VBMI). Chunks in the
// 64-bit build: tiles of 16 source rows of 16 pixels, one row's 48 bytes a
// vector, turned in four rounds of two-table permutes that exchange blocks
// of 8, 4, 2 and 1 pixels between rows, then written 48 bytes to a
// destination row. Large blocks, and chunks in the 32-bit build: tiles of
// 8 x 8 pixels in four vectors.
#include <algorithm>

#include "pixels/rotate.h"
#include "pixels/rotate_24.h"

#if DE_KERNELS_AVX512VBMI && defined(__AVX512VBMI__)

namespace {

struct DEPermute {
    alignas(64) signed char ab[64];
};

// A round on rows a and b (row b lies Block rows below a): the permute that
// makes the new a (High false) or the new b (High true). Pixel slot p of
// the new a is a's p where p's bit Block is clear, else b's p - Block; of
// the new b, a's p + Block, else b's p (table b begins at byte 64).
constexpr DEPermute DERoundIndex(int block, bool high)
{
    DEPermute index{};
    for (int p = 0; p < 16; p++)
        for (int c = 0; c < 3; c++) {
            const bool fromB = (p & block) != 0;
            const int q = high ? (fromB ? p : p + block) : (fromB ? p - block : p);
            index.ab[3 * p + c] = static_cast<signed char>((fromB ? 64 : 0) + 3 * q + c);
        }
    return index;
}

#if !defined(__i386__)
// A row's 16 pixels, and nothing past them.
const __mmask64 kRow = (1ull << 48) - 1;

constexpr DEPermute kRounds[4][2] = {
    {DERoundIndex(8, false), DERoundIndex(8, true)},
    {DERoundIndex(4, false), DERoundIndex(4, true)},
    {DERoundIndex(2, false), DERoundIndex(2, true)},
    {DERoundIndex(1, false), DERoundIndex(1, true)},
};

template <int Round, int Block>
inline void DEExchange(__m512i r[16])
{
    const __m512i lo = _mm512_load_si512(kRounds[Round][0].ab), hi = _mm512_load_si512(kRounds[Round][1].ab);
    for (int i = 0; i < 16; i++)
        if ((i & Block) == 0) {
            const __m512i a = r[i], b = r[i + Block];
            r[i] = _mm512_permutex2var_epi8(a, lo, b);
            r[i + Block] = _mm512_permutex2var_epi8(a, hi, b);
        }
}

void DETurnTile24Vbmi(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    __m512i r[16];
    for (int i = 0; i < 16; i++)
        r[i] = _mm512_maskz_loadu_epi8(kRow, lpIn + i * nInStride);
    DEExchange<0, 8>(r);
    DEExchange<1, 4>(r);
    DEExchange<2, 2>(r);
    DEExchange<3, 1>(r);
    for (int x = 0; x < 16; x++)
        _mm512_mask_storeu_epi8(lpOut + x * nOutStep, kRow, r[x]);
}
#endif

// The 8 x 8 tile: vector j holds source rows j (bytes 0 to 23) and j + 4
// (32 to 55), each read as 32 bytes (8 past the tile's pixels), and two
// rounds of two-table permutes exchange pixels between vectors 1 and 2
// apart, so that vector k holds the destination rows of columns k + 4
// (bytes 0 to 23) and k (32 to 55), one in each 256-bit half. Four data
// vectors, two tables and a spare fit the 32-bit build's eight registers,
// where the 16 x 16 tile spills. Masked reads were slower cold: this tile
// reading under 24-byte masks took 4096 x 4096 in 7.4 ms against the AVX2
// kernel's 5.8 under Wine, 5.4 against 4.5 on Linux (though faster in
// cache there), and the 16 x 16 tile in these squares 5.1 on Linux.

// Round Bit (0 or 1) exchanges the vectors' index bit Bit with bit Bit of
// the pixel slot (DERoundIndex's blocks of 1 and 2 pixels), the slots 3
// bytes apart between the rounds. The first reads the slots where the rows
// were loaded; the second leaves the pixel of row r and column c (bits c2
// c1 c0) at slot 8 * r2 + 4 * c2 + 2 * r1 + r0, so it writes that slot to
// the pixel's place in the destination pieces instead.
constexpr DEPermute DEEightIndex(int bit, bool high)
{
    const int block = 1 << bit;
    DEPermute index{};
    for (int p = 0; p < 16; p++) {
        const bool fromB = (p & block) != 0;
        const int q = high ? (fromB ? p : p + block) : (fromB ? p - block : p);
        const int from = bit == 0 && q >= 8 ? 32 + 3 * (q - 8) : 3 * q;
        const int to = bit == 0 ? 3 * p : ((p >> 2) & 1 ? 0 : 32) + 3 * (((p >> 3) & 1) << 2 | (p & 3));
        for (int c = 0; c < 3; c++)
            index.ab[to + c] = static_cast<signed char>((fromB ? 64 : 0) + from + c);
    }
    return index;
}

constexpr DEPermute kEight[2][2] = {
    {DEEightIndex(0, false), DEEightIndex(0, true)},
    {DEEightIndex(1, false), DEEightIndex(1, true)},
};

template <int Bit>
inline void DEExchangeEight(__m512i v[4])
{
    const __m512i lo = _mm512_load_si512(kEight[Bit][0].ab), hi = _mm512_load_si512(kEight[Bit][1].ab);
    constexpr int kApart = 1 << Bit;
    for (int i = 0; i < 4; i++)
        if ((i & kApart) == 0) {
            const __m512i a = v[i], b = v[i + kApart];
            v[i] = _mm512_permutex2var_epi8(a, lo, b);
            v[i + kApart] = _mm512_permutex2var_epi8(a, hi, b);
        }
}

inline __m512i DELoadEightRows(const BYTE* lpRow, const BYTE* lpRowBelow)
{
    return _mm512_inserti64x4(
        _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lpRow))),
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lpRowBelow)), 1);
}

// A piece of 24 bytes: with the 8 bytes after (the next tile's rows, which
// its own write replaces) or, Exact, alone (six 32-bit lanes: a 16-bit
// mask, which the 32-bit build makes without a trip through memory).
template <bool Exact>
inline void DEStoreEight(BYTE* p, __m256i v)
{
    if (Exact)
        _mm512_mask_storeu_epi32(p, __mmask16(0x3F), _mm512_castsi256_si512(v));
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Eight source rows of a square, dwColumns (a multiple of 8) along: rows 0
// to 3 from one pointer and 4 to 7 from a second, both stepped along, with
// the stride and three strides beside them (in the 32-bit build the row
// addresses otherwise came from the stack: a 1024 x 512 block in cache
// took 95 against 107 us).
template <bool Exact>
inline void DETurnEightRows24(const BYTE* lpRow, std::ptrdiff_t nInStride, BYTE* lpCol, std::ptrdiff_t nOutStep,
                              DWORD dwColumns)
{
    const BYTE* lpBelow = lpRow + 4 * nInStride;
    const std::ptrdiff_t s3 = 3 * nInStride;
    const BYTE* const lpEnd = lpRow + 3 * dwColumns;
    for (; lpRow != lpEnd; lpRow += 24, lpBelow += 24, lpCol += 8 * nOutStep) {
        __m512i v[4] = {DELoadEightRows(lpRow, lpBelow), DELoadEightRows(lpRow + nInStride, lpBelow + nInStride),
                        DELoadEightRows(lpRow + 2 * nInStride, lpBelow + 2 * nInStride),
                        DELoadEightRows(lpRow + s3, lpBelow + s3)};
        DEExchangeEight<0>(v);
        DEExchangeEight<1>(v);
        for (int k = 0; k < 4; k++) {
            DEStoreEight<Exact>(lpCol + (k + 4) * nOutStep, _mm512_castsi512_si256(v[k]));
            DEStoreEight<Exact>(lpCol + k * nOutStep, _mm512_extracti64x4_epi64(v[k], 1));
        }
    }
}

// A square's rows (a multiple of 8; staged, or a chunk's band in place)
// top to bottom, the last eight exact where nothing past the square may be
// written.
void DETurnEights24(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep, DWORD dwColumns,
                    DWORD dwRows, bool bExact)
{
    for (DWORD y = 0; y < dwRows; y += 8) {
        const BYTE* lpRow = lpIn + std::ptrdiff_t(y) * nInStride;
        if (bExact && y + 8 == dwRows)
            DETurnEightRows24<true>(lpRow, nInStride, lpOut + 3 * y, nOutStep, dwColumns);
        else
            DETurnEightRows24<false>(lpRow, nInStride, lpOut + 3 * y, nOutStep, dwColumns);
    }
}

// The AVX2 kernel's walk with requests every 8 rows instead of 16: with
// this tile the large blocks took 5.5 to 5.7 ms cold against 6.2 to 6.6
// under Wine (both shapes, two runs), 4.4 to 4.5 against 4.5 to 4.8 on
// Linux. Runs of two or three squares, squares of 128 columns, bands of
// 128 rows and steps of 32 were no faster.
constexpr DEWalk kWalk24Eight = {64, 256, 64, 8, 1u << 20, 4};

}  // namespace

void DERotate24Vbmi(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, 24, wSrcStride, wDstStride))
        return;
    // Long destination rows, staged in bands, in the 8 x 8 tiles, which
    // read 8 bytes past their pixels: the columns of the last 3 pixels and
    // any short of a whole tile go through the plain walk.
    if (!DEChunkRows24(wDstStride)) {
        const DWORD dwTiled = wWidth >= 3 ? (wWidth - 3u) / 8u * 8u : 0;
        DETurnSquares<DETurnEights24, DETurnPlain24, 24, kWalk24Eight>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                        wDstStride, DESpan{0, dwTiled, 0, wHeight / 8u * 8u});
        DETurnPlain24(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwTiled, wWidth, 0, wHeight});
        return;
    }
#if defined(__i386__)
    // Chunks in the 32-bit build, where the 16 x 16 tile spills: the 8 x 8
    // tiles in place, groups of 256 columns, bands of 16 rows. A cold
    // 4096 x 64 chunk took 78 to 83 us against the AVX2 kernel's 96 to 97
    // (three runs), in cache 31 to 33 against 48 to 49 (groups of 2,048:
    // 80 to 83 cold, 41 in cache). In the 64-bit build they were no faster
    // cold than the 16 x 16 tile (76 against 74 us; in cache 29 against 31).
    const DWORD dwTiled = wWidth >= 3 ? (wWidth - 3u) / 8u * 8u : 0;
    DETurnChunk24<DETurnEights24, 16>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride,
                                      DESpan{0, dwTiled, 0, wHeight / 8u * 8u}, 256);
    DETurnPlain24(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwTiled, wWidth, 0, wHeight});
#else
    // Groups of 384 KB of destination (2,048 columns at 64 rows, half of a
    // 4096 x 64 chunk), whole tiles wide: this tile writes 48 bytes of a
    // destination row at a time, and the wide groups' long source runs took
    // a cold chunk from 78 to 57 us against groups of 128 to 512 columns.
    const DWORD dwGroup = std::max<DWORD>(16, (384u << 10) / wDstStride / 16u * 16u);
    const DWORD dwWide = wWidth / 16u * 16u;
    DETurnChunk24<DETurnTiles<DETurnTile24Vbmi, 24, 16, 16>, 16>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride, DESpan{0, dwWide, 0, wHeight / 16u * 16u}, dwGroup);
    DETurnPlain24(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwWide, wWidth, 0, wHeight});
#endif
}

#endif
