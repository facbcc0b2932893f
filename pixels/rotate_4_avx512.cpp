// The 4-bit quarter turn of chunks in AVX-512 vectors: tiles of 32 source
// rows of 128 pixels, joined into even and odd pixels as the word tile of
// rotate_4.cpp does, then turned by the 16 x 16 byte transpose of
// rotate_impl.h (in the 32-bit build, two 8 x 16 ones), written 16 bytes to
// a destination row.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

#if defined(__AVX512BW__)

namespace {

constexpr DEWalk kWalk = {128, 128, 512, 32};  // as rotate_4.cpp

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
    const __m512i kHigh = _mm512_set1_epi8(static_cast<char>(0xF0));
    alignas(64) __m512i first[8];
    __m512i r[8], o[8];
    for (int half = 0; half < 2; half++) {
        for (int m = 0; m < 8; m++) {
            const BYTE* p = lpIn + (16 * half + 2 * m) * nInStride;
            const __m512i a = _mm512_loadu_si512(p), b = _mm512_loadu_si512(p + nInStride);
            r[m] = Odd ? _mm512_ternarylogic_epi32(_mm512_slli_epi16(a, 4), b, kHigh, 0xE4)
                       : _mm512_ternarylogic_epi32(a, _mm512_srli_epi16(b, 4), kHigh, 0xE4);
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
    const __m512i kHigh = _mm512_set1_epi8(static_cast<char>(0xF0));
    __m512i r[16];
    // The even pixels (high nibbles), then the odd, each of 16 row pairs.
    for (int m = 0; m < 16; m++) {
        const __m512i a = _mm512_loadu_si512(lpIn + 2 * m * nInStride);
        const __m512i b = _mm512_loadu_si512(lpIn + (2 * m + 1) * nInStride);
        r[m] = _mm512_ternarylogic_epi32(a, _mm512_srli_epi16(b, 4), kHigh, 0xE4);
    }
    DEStoreTurned16(r, lpOut, 2 * nOutStep);
    for (int m = 0; m < 16; m++) {
        const __m512i a = _mm512_loadu_si512(lpIn + 2 * m * nInStride);
        const __m512i b = _mm512_loadu_si512(lpIn + (2 * m + 1) * nInStride);
        r[m] = _mm512_ternarylogic_epi32(_mm512_slli_epi16(a, 4), b, kHigh, 0xE4);
    }
    DEStoreTurned16(r, lpOut + nOutStep, 2 * nOutStep);
}
#endif

}  // namespace

void DERotate4Avx512(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    // Long destination rows, staged in bands: the AVX2 kernel, which was a
    // quarter faster there (4001 x 3999).
    if (wDstStride > 4 * kWalk.dwSquare / 2) {
        DERotate4Avx2(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
        return;
    }
    // The columns left of the last whole tile: the SSE2 tile, twice down.
    DETurnTiled<DETurnTile4Avx512, DETurnPlain4, 4, 128, 32, kWalk, DETurnStacked<DETurnTile4Vectors, 4, 16>, 32>(
        lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

#endif
