// The 24-bit quarter turn: the walk of rotate_24.h, with two column pairs
// at a time in the lanes of an SSE2 vector.
#include "pixels/rotate_24.h"

#include "pixels/rotate.h"

namespace {

#if DE_KERNELS_SSE2
// The words of two pixel pairs of a row (at p and p + 6), one in each lane.
inline __m128i DELoadPairs(const BYTE* p)
{
    // Each 8-byte load holds a pair's 6 bytes and 2 of the next pixel, so the two loads together
    // read 14 bytes from p.
    __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 6));
    return _mm_unpacklo_epi64(lo, hi);
}

DWORD DEVectorStep24Sse2(const BYTE* lpRow, std::ptrdiff_t nInStride, BYTE* lpCol, std::ptrdiff_t nOutStep,
                         DWORD dwColumns)
{
    const __m128i kPixels = _mm_set1_epi64x(kPixel);
    const std::ptrdiff_t s3 = 3 * nInStride;
    DWORD x = 0;
    for (; x + 4 <= dwColumns; x += 4, lpRow += 12, lpCol += 4 * nOutStep) {
        __m128i v0 = DELoadPairs(lpRow), v1 = DELoadPairs(lpRow + nInStride);
        __m128i v2 = DELoadPairs(lpRow + 2 * nInStride), v3 = DELoadPairs(lpRow + s3);
        // Afterwards v0 holds columns 0 and 2 of the first two rows, one per lane, and v1 columns
        // 1 and 3.
        DESwapLanes<24>(v0, v1, kPixels);
        DESwapLanes<24>(v2, v3, kPixels);
        DEStoreHalves(lpCol, lpCol + 2 * nOutStep, v0);
        // Must follow the store of v0, whose top 2 bytes land on this pair's first 2.
        DEStoreHalves(lpCol + 6, lpCol + 2 * nOutStep + 6, v2);
        DEStoreHalves(lpCol + nOutStep, lpCol + 3 * nOutStep, v1);
        DEStoreHalves(lpCol + nOutStep + 6, lpCol + 3 * nOutStep + 6, v3);
    }
    // A multiple of 4: of 62 columns it turns 60, and DETurnRows24 takes the last two through its
    // word loop.
    return x;
}
#endif

}  // namespace

void DETurnPlain24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    for (DWORD y = span.y0; y < span.y1; y++) {
        const BYTE* lpRow = lpSrc + y * wSrcStride;
        for (DWORD x = span.x0; x < span.x1; x++) {
            const BYTE* lpIn = lpRow + 3 * x;
            // Source column x becomes destination row wWidth - 1 - x: with a width of 5, the pixel
            // at x = 1, y = 2 goes to row 3, byte 6.
            BYTE* lpOut = lpDst + (wWidth - 1 - x) * wDstStride + 3 * y;
            lpOut[0] = lpIn[0];
            lpOut[1] = lpIn[1];
            lpOut[2] = lpIn[2];
        }
    }
}

void DERotate24Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnAll24<DENoVectorStep24>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

#if DE_KERNELS_SSE2
void DERotate24Sse2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    // No exact step is given, so an exact square's last four rows still go through the 6-byte pair
    // stores.
    DETurnAll24<DEVectorStep24Sse2>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}
#endif
