// The 4-bit quarter turn in AVX2 vectors: the SSE2 tile (rotate_4.cpp) on
// 16 source rows of 64 pixels, two of its tiles side by side.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

#if defined(__AVX2__)

namespace {

constexpr DEWalk kWalk = {128, 128, 512, 32};  // as rotate_4.cpp

void DETurnTile4Wide(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    const __m256i kHigh = _mm256_set1_epi8(static_cast<char>(0xF0)), kLow = _mm256_set1_epi8(0x0F);
    __m256i even[8], odd[8];
    for (int m = 0; m < 8; m++) {
        __m256i a = DELoadWide(lpIn + 2 * m * nInStride), b = DELoadWide(lpIn + (2 * m + 1) * nInStride);
        even[m] = _mm256_or_si256(_mm256_and_si256(a, kHigh), _mm256_and_si256(_mm256_srli_epi16(b, 4), kLow));
        odd[m] = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(a, 4), kHigh), _mm256_and_si256(b, kLow));
    }
    DEStoreTurnedWide(even, lpOut, 2 * nOutStep);
    DEStoreTurnedWide(odd, lpOut + nOutStep, 2 * nOutStep);
}

}  // namespace

void DERotate4Avx2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnTiled<DETurnTile4Wide, DETurnPlain4, 4, 64, 16, kWalk, DETurnTile4Vectors, 32>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

#endif
