// The 4-bit quarter turn of chunks in AVX-512 vectors: tiles of 32 source
// rows of 128 pixels, joined into even and odd pixels as the word tile of
// rotate_4.cpp does, then turned by the 16 x 16 byte transpose of
// rotate_impl.h (in the 32-bit build, two 8 x 16 ones), written 16 bytes to
// a destination row. In the 64-bit build a block whose height is a multiple
// of 64 takes tiles of 64 rows instead, which write whole 32-byte pieces of
// the destination rows in place. Large blocks take a stage ordered by
// lanes in both builds.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

#if defined(__AVX512BW__)

namespace {

constexpr DEWalk kWalk = {128, 128, 512, 32};  // as rotate_4.cpp

// The even (Odd false) or odd pixels of two source rows joined into the
// bytes of their destination lines: the high nibbles of a and b (even),
// or their low nibbles (odd), a's first.
template <bool Odd>
inline __m512i DEJoinRows4(__m512i a, __m512i b)
{
    const __m512i kHigh = _mm512_set1_epi8(static_cast<char>(0xF0));
    return Odd ? _mm512_ternarylogic_epi32(_mm512_slli_epi16(a, 4), b, kHigh, 0xE4)
               : _mm512_ternarylogic_epi32(a, _mm512_srli_epi16(b, 4), kHigh, 0xE4);
}

template <bool Odd>
inline __m128i DEJoinRows4(__m128i a, __m128i b)
{
    const __m128i kHigh = _mm_set1_epi8(static_cast<char>(0xF0));
    return Odd ? _mm_or_si128(_mm_and_si128(_mm_slli_epi16(a, 4), kHigh), _mm_andnot_si128(kHigh, b))
               : _mm_or_si128(_mm_and_si128(a, kHigh), _mm_andnot_si128(kHigh, _mm_srli_epi16(b, 4)));
}

// Sixteen joined rows turned and stored: lane l's row i to lpOut + (16l + i)
// * nOutStep.
inline void DEStoreTurned16(__m512i r[16], BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    DETransposeLanes16(r);
    for (int i = 0; i < 16; i++)
        DEStoreLanes(r[i], lpOut + i * nOutStep, 16 * nOutStep);
}

#if defined(__i386__)
// The 32-bit build has eight vector registers, too few for a 16-row
// transpose, whose spills made this tile slower than the AVX2 one: each
// half of the joined rows is transposed on its own (rows 0 to 7, then 8 to
// 15, 8 x 16 in each lane), the first half kept on the stack, and the
// halves' 8-byte pieces joined into the output rows. It took a 4096 x 64
// chunk in cache from 20.4 to 14.7 us (the AVX2 kernel's to this one's).
template <bool Odd>
inline void DETurnHalves4(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    alignas(64) __m512i first[8];
    __m512i r[8], o[8];
    for (int half = 0; half < 2; half++) {
        for (int m = 0; m < 8; m++) {
            const BYTE* p = lpIn + (16 * half + 2 * m) * nInStride;
            const __m512i a = _mm512_loadu_si512(p), b = _mm512_loadu_si512(p + nInStride);
            r[m] = DEJoinRows4<Odd>(a, b);
        }
        DETransposeRows(r, half ? o : first);
    }
    // first[m] and o[m], lane l: bytes 2m (low half) and 2m + 1 (high half)
    // of lane l of joined rows 0 to 7 and 8 to 15.
    for (int m = 0; m < 8; m++) {
        DEStoreLanes(_mm512_unpacklo_epi64(first[m], o[m]), lpOut + 2 * m * nOutStep, 16 * nOutStep);
        DEStoreLanes(_mm512_unpackhi_epi64(first[m], o[m]), lpOut + (2 * m + 1) * nOutStep, 16 * nOutStep);
    }
}

void DETurnTile4Avx512(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    DETurnHalves4<false>(lpIn, nInStride, lpOut, 2 * nOutStep);
    DETurnHalves4<true>(lpIn, nInStride, lpOut + nOutStep, 2 * nOutStep);
}
#else
void DETurnTile4Avx512(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    __m512i r[16];
    // The even pixels (high nibbles), then the odd, each of 16 row pairs.
    for (int m = 0; m < 16; m++) {
        const __m512i a = _mm512_loadu_si512(lpIn + 2 * m * nInStride);
        const __m512i b = _mm512_loadu_si512(lpIn + (2 * m + 1) * nInStride);
        r[m] = DEJoinRows4<false>(a, b);
    }
    DEStoreTurned16(r, lpOut, 2 * nOutStep);
    for (int m = 0; m < 16; m++) {
        const __m512i a = _mm512_loadu_si512(lpIn + 2 * m * nInStride);
        const __m512i b = _mm512_loadu_si512(lpIn + (2 * m + 1) * nInStride);
        r[m] = DEJoinRows4<true>(a, b);
    }
    DEStoreTurned16(r, lpOut + nOutStep, 2 * nOutStep);
}

// Chunks 64 rows tall (a destination row of 32 bytes): tiles of all 64
// source rows of 128 pixels, each source row read once, whose destination
// rows leave whole: each 64-byte store carries the rows of an odd and an
// even pixel, adjacent in the destination (Packed: rows 32 bytes apart),
// else two 32-byte stores. Each 32-row half's even and odd joins are
// transposed in the lanes as above and kept on the stack (4 KB); a 4 x 4
// transpose of the lanes then gathers each row's four 16-byte pieces.
template <bool Packed>
void DETurnTile4Rows64(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    // [half][0]: the even pixels' pieces, [half][1]: the odd ones'.
    alignas(64) __m512i turned[2][2][16];
    for (int half = 0; half < 2; half++) {
        const BYTE* lpRows = lpIn + 32 * half * nInStride;
        __m512i r[16];
        for (int m = 0; m < 16; m++) {
            const __m512i a = _mm512_loadu_si512(lpRows + 2 * m * nInStride);
            const __m512i b = _mm512_loadu_si512(lpRows + (2 * m + 1) * nInStride);
            r[m] = DEJoinRows4<false>(a, b);
            turned[half][1][m] = DEJoinRows4<true>(a, b);
        }
        DETransposeLanes16(r);
        for (int i = 0; i < 16; i++)
            turned[half][0][i] = r[i];
        for (int m = 0; m < 16; m++)
            r[m] = turned[half][1][m];
        DETransposeLanes16(r);
        for (int i = 0; i < 16; i++)
            turned[half][1][i] = r[i];
    }
    // Lane l of turned[h][e][i]: the 16 bytes of half h of the destination
    // row of pixel 2c + 1 - e, c = 16l + i. The odd pixel's row comes first.
    for (int i = 0; i < 16; i++) {
        const __m512i t0 = _mm512_shuffle_i64x2(turned[0][1][i], turned[1][1][i], 0x44);
        const __m512i t1 = _mm512_shuffle_i64x2(turned[0][1][i], turned[1][1][i], 0xEE);
        const __m512i t2 = _mm512_shuffle_i64x2(turned[0][0][i], turned[1][0][i], 0x44);
        const __m512i t3 = _mm512_shuffle_i64x2(turned[0][0][i], turned[1][0][i], 0xEE);
        const __m512i v[4] = {_mm512_shuffle_i64x2(t0, t2, 0x88), _mm512_shuffle_i64x2(t0, t2, 0xDD),
                              _mm512_shuffle_i64x2(t1, t3, 0x88), _mm512_shuffle_i64x2(t1, t3, 0xDD)};
        for (int l = 0; l < 4; l++) {
            BYTE* lpOdd = lpOut + (2 * (16 * l + i) + 1) * nOutStep;
            if (Packed) {
                _mm512_storeu_si512(lpOdd, v[l]);
            } else {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(lpOdd), _mm512_castsi512_si256(v[l]));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(lpOdd - nOutStep), _mm512_extracti64x4_epi64(v[l], 1));
            }
        }
    }
}
#endif

// The plain walk of the rows below the stage's tiles (up to 31, joined to
// the last band) and of the columns right of them, but for the whole SSE2
// tiles of 16 rows x 32 pixels among them: a large block's last rows
// would otherwise take the plain walk for a whole band's width of pixels.
void DETurnRest4(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    const DWORD dwColumns = span.x0 % 2 ? 0 : (span.x1 - span.x0) / 32 * 32;
    const DWORD dwRows = (span.y1 - span.y0) / 16 * 16;
    const std::ptrdiff_t nStep = -static_cast<std::ptrdiff_t>(wDstStride);
    for (DWORD y = span.y0; y < span.y0 + dwRows && dwColumns; y += 16)
        for (DWORD x = span.x0; x < span.x0 + dwColumns; x += 32)
            DETurnTile4Vectors(lpSrc + y * wSrcStride + x / 2, wSrcStride, lpDst + (wWidth - 1 - x) * wDstStride + y / 2,
                               nStep);
    if (!dwColumns)
        DETurnPlain4(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, span);
    else {
        DETurnPlain4(lpSrc, lpDst, wWidth, wSrcStride, wDstStride,
                     DESpan{span.x0 + dwColumns, span.x1, span.y0, span.y0 + dwRows});
        DETurnPlain4(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{span.x0, span.x1, span.y0 + dwRows, span.y1});
    }
}

// Chunks whose height is a whole number of the tile's rows: the tile's 128
// columns a strip, the source asked for two strips ahead. With tiles this
// fast, one strip ahead came too late: two strips ahead took a 4096 x 64
// chunk from 11.2 to 11.8 us to 9.4 to 10.4 (cold, interleaved). The
// columns past the last whole strip go through the SSE2 tile, stacked to
// the tile's rows, and the plain walk.
constexpr DEWalk kChunk = {128, 128, 512, 32, 0, 1, 2};
// The columns past the last whole tile: the SSE2 tile stacked to the tile's rows.
constexpr DETileTurn kNarrow32 = DETurnStacked<DETurnTile4Vectors, 4, 16>;
#if !defined(__i386__)
constexpr DETileTurn kNarrow64 = DETurnStacked<kNarrow32, 4, 32>;
#endif

// Large blocks, both builds: 32 source rows of a square (128 pixels; in
// 128-bit vectors 32) into a stage ordered by lanes (DETurnBandsLanes in
// rotate_impl.h), each transposed vector stored whole: lane l of the even
// pixels' row i, the piece of the line of column 32l + 2i, into slot 2i of
// the tile's 2 KB block, the odd pixels' into slot 2i + 1. The 32-bit tile
// in halves above spent half its time on its 256 16-byte stores into the
// staged lines and their lane extracts. Each row pair is read once, both
// joins made from it and the odd one kept on the stack: at 4096 pixels the
// 32 rows (2 KB apart) share two sets of the first-level cache, which does
// not hold them all, and a second read of each came from the second level
// (32-bit build, in cache, against the old kernel in the same runs: 11 to
// 18 % faster reading each row twice, three runs; 16 to 22 % reading it
// once, four). Not inlined, as the 8-bit tile.
template <class V>
[[gnu::noinline]] void DETurnTile4Lanes(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut)
{
    alignas(64) V odd[16];
    DETransposeToSlots<V>(
        [&](int g, int k) {
            const BYTE* p = lpIn + (8 * g + 2 * k) * nInStride;
            const V a = DELoadRow(p, V()), b = DELoadRow(p + nInStride, V());
            odd[4 * g + k] = DEJoinRows4<true>(a, b);
            return DEJoinRows4<false>(a, b);
        },
        lpOut, 128);
    DETransposeToSlots<V>([&](int g, int k) { return odd[4 * g + k]; }, lpOut + 64, 128);
}

// Destination rows a multiple of 64 bytes apart, and other (ragged) ones
// (DETurnBandsLanes in rotate_impl.h). With the ragged walk at 4096 x 4096
// too, that block was 2 to 4 % slower in cache in some runs: it keeps its own.
constexpr auto DETurnBands4Lanes =
    DETurnBandsLanes<4, 128, 512, 32, 2, DETurnTile4Lanes<__m512i>, DETurnTile4Lanes<__m128i>, DETurnRest4>;
constexpr auto DETurnBands4Ragged =
    DETurnBandsLanes<4, 128, 512, 32, 2, DETurnTile4Lanes<__m512i>, DETurnTile4Lanes<__m128i>, DETurnRest4, true>;

}  // namespace

void DERotate4Avx512(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    // Checked for the whole block before any part of it is turned alone.
    if (!DEStridesHold(wWidth, wHeight, 4, wSrcStride, wDstStride))
        return;
    // Long destination rows, in both builds: the lane-ordered stage (above),
    // the columns right of the last 32 through the plain walk. 4096 x 4096
    // against the staged tiles this replaced (fastest of ten interleaved,
    // four runs, two copies of the old kernel): under Wine 945 to 972 us
    // against 964 to 1,130 cold, 653 to 724 against 813 to 889 in cache; on
    // Linux 863 to 897 against 884 to 1,079 cold (by the medians faster in
    // all four runs), 623 to 685 against 711 to 761 in cache. Rows not a
    // multiple of 64 bytes apart (4001 x 3999) lost to those tiles while
    // their last band was written through the caches and their tiles did
    // not ask for the next tile's rows; ragged (DETurnBands4Ragged) they
    // win, against two copies of the tiles' kernel (fastest of ten,
    // interleaved, seven runs in each build; cold faster in every run):
    // under Wine 677 to 913 us against 803 to 1,178 cold, 544 to 670
    // against 651 to 830 in cache; on Linux 718 to 838 against 827 to 1,014
    // cold, 536 to 624 against 538 to 632 in cache.
    if (wDstStride > 4 * kWalk.dwSquare / 2) {
        const DWORD dwTiled = wWidth / 32u * 32u;
        const DESpan span = {0, dwTiled, 0, wHeight / 32u * 32u};
        if (wDstStride % 64 == 0)
            DETurnBands4Lanes(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride, span);
        else
            DETurnBands4Ragged(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride, span);
        DETurnPlain4(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwTiled, wWidth, 0, wHeight});
        return;
    }
#if !defined(__i386__)
    if (wHeight % 64 == 0 && wDstStride == 32)
        DETurnTiled<DETurnTile4Rows64<true>, DETurnPlain4, 4, 128, 64, kChunk, kNarrow64, 32>(
            lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
    else if (wHeight % 64 == 0)
        DETurnTiled<DETurnTile4Rows64<false>, DETurnPlain4, 4, 128, 64, kChunk, kNarrow64, 32>(
            lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
#else
    if (wHeight % 32 == 0)
        DETurnTiled<DETurnTile4Avx512, DETurnPlain4, 4, 128, 32, kChunk, kNarrow32, 32>(
            lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
#endif
    // Other chunks; the columns left of the last whole tile: the SSE2 tile,
    // twice down.
    else
        DETurnTiled<DETurnTile4Avx512, DETurnPlain4, 4, 128, 32, kWalk, kNarrow32, 32>(
            lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

#endif
