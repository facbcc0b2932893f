// The 24-bit quarter turn in AVX2 vectors: the walk of rotate_24.h, four
// column pairs at a time, one in each 64-bit lane.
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

// Lane k of v to the destination row of the pair's pixel 2k (lpCol + 2k steps).
inline void DEStoreQuads(BYTE* lpCol, std::ptrdiff_t nOutStep, __m256i v)
{
    DEStoreHalves(lpCol, lpCol + 2 * nOutStep, _mm256_castsi256_si128(v));
    DEStoreHalves(lpCol + 4 * nOutStep, lpCol + 6 * nOutStep, _mm256_extracti128_si256(v, 1));
}

DWORD DEVectorStep24Avx2(const BYTE* lpRow, std::ptrdiff_t nInStride, BYTE* lpCol, std::ptrdiff_t nOutStep,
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
        DEStoreQuads(lpCol, nOutStep, v0);
        DEStoreQuads(lpCol + 6, nOutStep, v2);
        DEStoreQuads(lpCol + nOutStep, nOutStep, v1);
        DEStoreQuads(lpCol + nOutStep + 6, nOutStep, v3);
    }
    return x;
}

}  // namespace

void DERotate24Avx2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnAll24<DEVectorStep24Avx2>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

#endif
