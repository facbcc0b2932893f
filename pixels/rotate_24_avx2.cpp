// The 24-bit quarter turn in AVX2 vectors: the walk of rotate_24.h, four
// column pairs at a time, one in each 64-bit lane, and each destination row's
// 12 bytes of a step in one write.
#include "pixels/rotate.h"
#include "pixels/rotate_24.h"

#if defined(__AVX2__)

namespace {

// The words of four pixel pairs of a row (at p, p + 6, p + 12, p + 18):
// two 16-byte reads (p and p + 10, so that nothing past pixel 8 is read)
// and one byte shuffle in each half.
inline __m256i DELoadQuads(const BYTE* p)
{
    const __m256i kPick = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 6, 7, 8, 9, 10, 11, 12, 13,  //
                                           2, 3, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 10)), 1);
    return _mm256_shuffle_epi8(v, kPick);
}

// A destination row's 12 bytes: with 4 of the rows after, which their own
// write replaces, or (bExact, the last rows of a square) alone, as 8 and 4.
inline void DEStorePiece(BYTE* p, __m128i v, bool bExact)
{
    if (!bExact) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    const int nTail = _mm_extract_epi32(v, 2);
    std::memcpy(p + 8, &nTail, 4);
}

// The destination pieces of four rows (a: rows y and y + 1, b: rows y + 2
// and y + 3, for the pixels of lanes 0 to 3), one write per destination row.
template <bool Exact>
inline void DEStoreRows(BYTE* lpCol, std::ptrdiff_t nOutStep, __m256i a, __m256i b)
{
    const __m256i kJoin = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1,  //
                                           0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
    const __m256i even = _mm256_shuffle_epi8(_mm256_unpacklo_epi64(a, b), kJoin);  // lanes 0 and 2
    const __m256i odd = _mm256_shuffle_epi8(_mm256_unpackhi_epi64(a, b), kJoin);   // lanes 1 and 3
    DEStorePiece(lpCol, _mm256_castsi256_si128(even), Exact);
    DEStorePiece(lpCol + 2 * nOutStep, _mm256_castsi256_si128(odd), Exact);
    DEStorePiece(lpCol + 4 * nOutStep, _mm256_extracti128_si256(even, 1), Exact);
    DEStorePiece(lpCol + 6 * nOutStep, _mm256_extracti128_si256(odd, 1), Exact);
}

// Four rows by eight columns: one 12-byte piece into each of eight
// destination rows, as a step of DEStep24Avx2 below, which keeps its own
// copy: through this function the staged walk of large blocks compiled to
// other code (both builds, checked by disassembly).
template <bool Exact>
inline void DEQuad24Avx2(const BYTE* lpRow, std::ptrdiff_t nInStride, BYTE* lpCol, std::ptrdiff_t nOutStep)
{
    const __m256i kPixels = _mm256_set1_epi64x(kPixel);
    __m256i v0 = DELoadQuads(lpRow), v1 = DELoadQuads(lpRow + nInStride);
    __m256i v2 = DELoadQuads(lpRow + 2 * nInStride), v3 = DELoadQuads(lpRow + 3 * nInStride);
    DESwapWide<24>(v0, v1, kPixels);
    DESwapWide<24>(v2, v3, kPixels);
    DEStoreRows<Exact>(lpCol, nOutStep, v0, v2);
    DEStoreRows<Exact>(lpCol + nOutStep, nOutStep, v1, v3);
}

template <bool Exact>
DWORD DEStep24Avx2(const BYTE* lpRow, std::ptrdiff_t nInStride, BYTE* lpCol, std::ptrdiff_t nOutStep,
                   DWORD dwColumns)
{
    const __m256i kPixels = _mm256_set1_epi64x(kPixel);
    const std::ptrdiff_t s3 = 3 * nInStride;
    DWORD x = 0;
    for (; x + 8 <= dwColumns; x += 8, lpRow += 24, lpCol += 8 * nOutStep) {
        __m256i v0 = DELoadQuads(lpRow), v1 = DELoadQuads(lpRow + nInStride);
        __m256i v2 = DELoadQuads(lpRow + 2 * nInStride), v3 = DELoadQuads(lpRow + s3);
        DESwapWide<24>(v0, v1, kPixels);
        DESwapWide<24>(v2, v3, kPixels);
        DEStoreRows<Exact>(lpCol, nOutStep, v0, v2);
        DEStoreRows<Exact>(lpCol + nOutStep, nOutStep, v1, v3);
    }
    return x;
}

DWORD DEVectorStep24Avx2(const BYTE* lpRow, std::ptrdiff_t nInStride, BYTE* lpCol, std::ptrdiff_t nOutStep,
                         DWORD dwColumns)
{
    return DEStep24Avx2<false>(lpRow, nInStride, lpCol, nOutStep, dwColumns);
}

DWORD DEExactStep24Avx2(const BYTE* lpRow, std::ptrdiff_t nInStride, BYTE* lpCol, std::ptrdiff_t nOutStep,
                        DWORD dwColumns)
{
    return DEStep24Avx2<true>(lpRow, nInStride, lpCol, nOutStep, dwColumns);
}

// A chunk's band in groups of Quads * 4 rows, each group's quads turned
// one after another at each step of eight columns, so that a destination
// row gets its Quads pieces (12 * Quads bytes) in a burst rather than one
// piece each time the walk passes its column, which cold took a fifth off
// a chunk's turn (below). Bands whose rows are not whole groups take the
// plain order.
template <DWORD Quads>
void DETurnBand24Avx2(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep,
                      DWORD dwColumns, DWORD dwRows, bool bExact)
{
    constexpr DWORD kRows = 4 * Quads;
    if (dwRows % kRows != 0) {
        DETurnRows24<DEVectorStep24Avx2, DEExactStep24Avx2>(lpIn, nInStride, lpOut, nOutStep, dwColumns, dwRows, bExact);
        return;
    }
    for (DWORD y = 0; y < dwRows; y += kRows) {
        const bool bLast = bExact && y + kRows == dwRows;
        const BYTE* lpRow = lpIn + std::ptrdiff_t(y) * nInStride;
        BYTE* lpCol = lpOut + 3 * y;
        DWORD x = 0;
        for (; x + 8 <= dwColumns; x += 8, lpRow += 24, lpCol += 8 * nOutStep) {
            for (DWORD q = 0; q + 1 < Quads; q++)
                DEQuad24Avx2<false>(lpRow + std::ptrdiff_t(4 * q) * nInStride, nInStride, lpCol + 12 * q, nOutStep);
            const BYTE* lpQuad = lpRow + std::ptrdiff_t(4 * (Quads - 1)) * nInStride;
            if (bLast)
                DEQuad24Avx2<true>(lpQuad, nInStride, lpCol + 12 * (Quads - 1), nOutStep);
            else
                DEQuad24Avx2<false>(lpQuad, nInStride, lpCol + 12 * (Quads - 1), nOutStep);
        }
        if (x < dwColumns)
            DETurnRows24<DEVectorStep24Avx2, DEExactStep24Avx2>(lpRow, nInStride, lpCol, nOutStep, dwColumns - x, kRows,
                                                                bLast);
    }
}

}  // namespace

void DERotate24Avx2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEChunkRows24(wDstStride)) {
        DETurnAll24<DEVectorStep24Avx2, DEExactStep24Avx2, kWalk24Avx2>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
        return;
    }
    if (!DEStridesHold(wWidth, wHeight, 24, wSrcStride, wDstStride))
        return;
    // Whole pairs short of the last column, as DETurnAll24 takes them, in
    // groups of columns over bands of 12 rows, three quads at each step: a
    // cold 4096 x 64 chunk took 76 to 84 us against 91 to 96 under Wine,
    // 77 to 84 against 88 to 97 on Linux (in cache 35 against 34, 31 to 32
    // against 30 to 32). 16 rows (48 bytes a destination row) were as fast
    // cold but a fifth slower in cache, their rows 12 KB apart overfilling
    // the first level's 12-way sets; two quads (24 bytes), or a row's pieces
    // spread over several steps, were no faster than one. Groups of 256
    // columns; in the 32-bit build 2,048 (half of a 4096 x 64 chunk), which
    // took it cold to 67 to 71 us against 75 to 81, in cache 34 against 33.
#if defined(__i386__)
    const DWORD dwGroup = 2048;
#else
    const DWORD dwGroup = 256;
#endif
    const DWORD dwTiledWidth = (wWidth - 1u) & ~1u;
    DETurnChunk24<DETurnBand24Avx2<3>, 12>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride,
                                           DESpan{0, dwTiledWidth, 0, wHeight & ~1u}, dwGroup);
    DETurnPlain24(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{dwTiledWidth, wWidth, 0, wHeight});
}

#endif
