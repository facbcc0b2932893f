// The 1-bit quarter turn in AVX2 vectors: the SSE2 tile (rotate_1.cpp) on
// 64 source rows of 256 pixels, two of its tiles side by side.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

#if defined(__AVX2__)

namespace {

constexpr DEWalk kWalk = {256, 256, 512, 64};  // as rotate_1.cpp

// Four 64 x 64 bit matrices, one in each 64-bit lane of a row's vector;
// the rounds of the SSE2 tile, with the byte transpose done in each half.
void DETurnTile1Wide(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    const __m256i m1 = _mm256_set1_epi64x(0x5555555555555555ll), m2 = _mm256_set1_epi64x(0x3333333333333333ll);
    const __m256i m4 = _mm256_set1_epi64x(0x0F0F0F0F0F0F0F0Fll);
    alignas(32) __m256i v[64];
    for (int g = 0; g < 64; g += 8) {
        __m256i r[8];
        for (int k = 0; k < 8; k++)
            r[k] = DELoadWide(lpIn + ((g + k) ^ 7) * nInStride);
        for (int k = 0; k < 8; k += 2)
            DESwapWide<1>(r[k], r[k + 1], m1);
        for (int k = 0; k < 8; k = (k + 3) & ~2)
            DESwapWide<2>(r[k], r[k + 2], m2);
        for (int k = 0; k < 4; k++)
            DESwapWide<4>(r[k], r[k + 4], m4);
        for (int k = 0; k < 8; k++)
            v[g + k] = r[k];
    }
    for (int k = 0; k < 8; k++) {
        __m256i r[8], o[8];
        for (int m = 0; m < 8; m++)
            r[m] = v[k + 8 * m];
        DETransposeRows(r, o);
        // Byte column c of a half is word k + 8 (c % 8) of its lane c / 8;
        // the high half holds pixels 128 on.
        for (int c = 0; c < 16; c += 2) {
            int x = ((k + 8 * (c % 8)) ^ 7) + 64 * (c / 8);
            int y = ((k + 8 * ((c + 1) % 8)) ^ 7) + 64 * ((c + 1) / 8);
            DEStoreHalves(lpOut + x * nOutStep, lpOut + y * nOutStep, _mm256_castsi256_si128(o[c / 2]));
            DEStoreHalves(lpOut + (x + 128) * nOutStep, lpOut + (y + 128) * nOutStep,
                          _mm256_extracti128_si256(o[c / 2], 1));
        }
    }
}

}  // namespace

void DERotate1Avx2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnTiled<DETurnTile1Wide, DETurnPlain1, 1, 256, 64, kWalk, DETurnTile1Vectors, 128>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

#endif
