// The SSE2 tiles of the 1-, 4- and 8-bit turns; not for callers outside
// pixels/. The SSE2 kernels are built from them, and the AVX2 kernels take
// them for the columns their wider tiles leave.
#pragma once

#include "pixels/rotate_impl.h"

#if DE_KERNELS_SSE2
namespace {

// Eight source rows of 16 pixels become 16 destination rows of 8.
inline void DETurnTile8Vectors(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    __m128i r[8];
    for (int j = 0; j < 8; j++)
        r[j] = DELoadVector(lpIn + j * nInStride);
    DEStoreTurnedVectors(r, lpOut, nOutStep);
}

// A 4-bit tile is 16 source rows of 32 pixels, turned as the word tile of
// rotate_4.cpp is, in the lanes of a vector.
inline void DETurnTile4Vectors(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    const __m128i kHigh = _mm_set1_epi8(static_cast<char>(0xF0)), kLow = _mm_set1_epi8(0x0F);
    __m128i even[8], odd[8];
    for (int m = 0; m < 8; m++) {
        __m128i a = DELoadVector(lpIn + 2 * m * nInStride), b = DELoadVector(lpIn + (2 * m + 1) * nInStride);
        even[m] = _mm_or_si128(_mm_and_si128(a, kHigh), _mm_and_si128(_mm_srli_epi16(b, 4), kLow));
        odd[m] = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(a, 4), kHigh), _mm_and_si128(b, kLow));
    }
    DEStoreTurnedVectors(even, lpOut, 2 * nOutStep);
    DEStoreTurnedVectors(odd, lpOut + nOutStep, 2 * nOutStep);
}

// A tile is 64 source rows of 128 pixels: two 64 x 64 bit matrices side by
// side, one in each lane of a row's vector, transposed together in the six
// rounds of the word path. Read little-endian, pixel i of a row is bit i ^ 7
// of its word; taking source row j ^ 7 as word j, the plain bit transpose
// leaves in word i the destination row of pixel i ^ 7, its eight bytes in
// order. Rounds 1, 2 and 4 run on groups of eight rows held in registers;
// rounds 8, 16 and 32 move whole bytes between every eighth row, which is
// the byte transpose of each lane, done with unpacks.
inline void DETurnTile1Vectors(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    const __m128i m1 = _mm_set1_epi64x(0x5555555555555555ll), m2 = _mm_set1_epi64x(0x3333333333333333ll);
    const __m128i m4 = _mm_set1_epi64x(0x0F0F0F0F0F0F0F0Fll);
    alignas(16) __m128i v[64];
    for (int g = 0; g < 64; g += 8) {
        __m128i r[8];
        for (int k = 0; k < 8; k++)
            r[k] = DELoadVector(lpIn + ((g + k) ^ 7) * nInStride);
        for (int k = 0; k < 8; k += 2)
            DESwapLanes<1>(r[k], r[k + 1], m1);
        for (int k = 0; k < 8; k = (k + 3) & ~2)
            DESwapLanes<2>(r[k], r[k + 2], m2);
        for (int k = 0; k < 4; k++)
            DESwapLanes<4>(r[k], r[k + 4], m4);
        for (int k = 0; k < 8; k++)
            v[g + k] = r[k];
    }
    for (int k = 0; k < 8; k++) {
        __m128i r[8];
        for (int m = 0; m < 8; m++)
            r[m] = v[k + 8 * m];
        // Byte column c of the eight rows is word k + 8 (c % 8) of lane c / 8.
        DETransposeVectors(r);
        for (int c = 0; c < 16; c += 2) {
            int x = ((k + 8 * (c % 8)) ^ 7) + 64 * (c / 8);
            int y = ((k + 8 * ((c + 1) % 8)) ^ 7) + 64 * ((c + 1) / 8);
            DEStoreHalves(lpOut + x * nOutStep, lpOut + y * nOutStep, r[c / 2]);
        }
    }
}

}  // namespace
#endif
