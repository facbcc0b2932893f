// One row of the cube reduction in AVX2 vectors: eight pixels a vector, each
// channel's level worked out by multiplication in 16-bit lanes, which gives
// the tables' levels exactly for all 256 values (the tests check each one).
#include "pixels/cube.h"
#include "pixels/kernels.h"
#include "pixels/reduce.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace {

// Level (v + 26) / 51 as ((v + 26) * 1286) >> 16: 1286 / 65536 exceeds 1 / 51
// by less than 1 / 51 / 281 for every v + 26 up to 281, too little to
// carry any quotient past the next whole number.
inline __m256i DECubeLevels(__m256i v)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(v, _mm256_set1_epi16(26)), _mm256_set1_epi16(1286));
}

// The cube indices of eight pixels (24 bytes at p; reads 28) as 32-bit
// lanes. Each 16-byte half takes four pixels, one read each (at p and
// p + 12); one byte shuffle spreads blue and red into 16-bit lanes, another
// green; the levels are weighed and summed with multiply-adds.
inline __m256i DEReduceEightWide(const BYTE* p)
{
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    // -1 selects 0. Blue and red of pixel k in 16-bit lanes 2k and 2k + 1; green in lane 2k.
    const __m256i kBlueRed = _mm256_setr_epi8(0, -1, 2, -1, 3, -1, 5, -1, 6, -1, 8, -1, 9, -1, 11, -1,  //
                                              0, -1, 2, -1, 3, -1, 5, -1, 6, -1, 8, -1, 9, -1, 11, -1);
    const __m256i kGreen = _mm256_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1,  //
                                            1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1);
    const __m256i lBlueRed = DECubeLevels(_mm256_shuffle_epi8(v, kBlueRed));
    const __m256i lGreen = DECubeLevels(_mm256_shuffle_epi8(v, kGreen));
    // Level 0 of the zero lanes costs nothing: (0 + 26) * 1286 < 65536.
    return _mm256_add_epi32(_mm256_madd_epi16(lBlueRed, _mm256_set1_epi32(36 << 16 | 1)),
                            _mm256_madd_epi16(lGreen, _mm256_set1_epi32(6)));
}

}  // namespace

void DEReduceRowAvx2(const BYTE* lpSrc, const BYTE* lpNext, BYTE* lpScratch, BYTE* lpDst, WORD wWidth,
                     WORD wStride24)
{
    // The row is read in place; the hardware follows its one stream, and the
    // last pixels, whose reads would pass the row's bytes, take the tables.
    (void)lpNext;
    (void)lpScratch;
    DWORD x = 0;
    // 32 pixels a step while their reads (to byte 3x + 96 + 4) stay in the row.
    for (; 3 * (x + 32) + 4 <= wStride24 && x + 32 <= wWidth; x += 32) {
        const BYTE* p = lpSrc + 3 * x;
        const __m256i a = DEReduceEightWide(p), b = DEReduceEightWide(p + 24);
        const __m256i c = DEReduceEightWide(p + 48), d = DEReduceEightWide(p + 72);
        // Packing works within halves: bytes of pixels 0-3, 8-11, 16-19, 24-27
        // below and 4-7, 12-15, 20-23, 28-31 above; one permute puts them in order.
        const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lpDst + x),
                            _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
    }
    for (; x < wWidth; ++x) {
        const BYTE* p = lpSrc + 3 * x;
        lpDst[x] = static_cast<BYTE>(awCubeLevel36[p[2]] + awCubeLevel6[p[1]] + awCubeLevel[p[0]]);
    }
}

#endif
