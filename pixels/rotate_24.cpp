// The 24-bit quarter turn; a pixel moves as its three bytes in stored order.
//
// Squares (rotate_impl.h) are walked four source rows at a time along the
// square's columns, two columns per step (four in vector lanes): one 8-byte
// read per row takes two pixels, and each destination row gets two rows'
// pixels in one 8-byte write. Each write's top 2 bytes are the next pair's,
// overwritten when that pair is written. The 8-byte reads take 2 bytes past
// the second pixel, so the walk never takes a row's last pixel, which the
// plain walk turns with the other edges.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"

namespace {

const DWORD kSquare = 32;  // 32 rows of 96 bytes each way

const DEWord kPixel = 0xFFFFFFu;

// Words a and b read from two rows at the same pixel pair become the
// destination words of that pair's first pixel (a) and second (b): a's
// second pixel and b's first change places, one exchange of 24 bits,
// DE_SWAP_BITS(a, b, 24, kPixel) (DESwapLanes<24> in vector lanes). Above
// byte 6 each word keeps bytes of the next pair.

#if DE_ROTATE_SSE2
// The words of two pixel pairs of a row (at p and p + 6), one in each lane.
inline __m128i DELoadPairs(const BYTE* p)
{
    __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 6));
    return _mm_unpacklo_epi64(lo, hi);
}

inline void DEStorePairs(BYTE* lpLow, BYTE* lpHigh, __m128i v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(lpLow), v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(lpHigh), _mm_castsi128_ps(v));
}
#endif

// The 6 bytes of a pair, when nothing past them may be written.
inline void DEStorePair(BYTE* p, DEWord q)
{
    std::memcpy(p, &q, 6);
}

// Rows of lpIn, dwColumns (even) by dwRows (even), into lpOut; with or
// without the vector steps.
template <bool Vectors>
void DETurnRows24(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep, DWORD dwColumns,
                  DWORD dwRows, bool bExact)
{
    const std::ptrdiff_t s3 = 3 * nInStride;
#if DE_ROTATE_SSE2
    const __m128i kPixels = _mm_set1_epi64x(kPixel);
#endif
    DWORD y = 0;
    for (; y + 4 < dwRows || (y + 4 == dwRows && !bExact); y += 4) {
        const BYTE* lpRow = lpIn + std::ptrdiff_t(y) * nInStride;
        BYTE* lpCol = lpOut + 3 * y;
        DWORD x = 0;
#if DE_ROTATE_SSE2
        // Two column pairs at once, one in each lane.
        for (; Vectors && x + 4 <= dwColumns; x += 4, lpRow += 12, lpCol += 4 * nOutStep) {
            __m128i v0 = DELoadPairs(lpRow), v1 = DELoadPairs(lpRow + nInStride);
            __m128i v2 = DELoadPairs(lpRow + 2 * nInStride), v3 = DELoadPairs(lpRow + s3);
            DESwapLanes<24>(v0, v1, kPixels);
            DESwapLanes<24>(v2, v3, kPixels);
            DEStorePairs(lpCol, lpCol + 2 * nOutStep, v0);
            DEStorePairs(lpCol + 6, lpCol + 2 * nOutStep + 6, v2);
            DEStorePairs(lpCol + nOutStep, lpCol + 3 * nOutStep, v1);
            DEStorePairs(lpCol + nOutStep + 6, lpCol + 3 * nOutStep + 6, v3);
        }
#endif
        for (; x < dwColumns; x += 2, lpRow += 6, lpCol += 2 * nOutStep) {
            DEWord q0 = DELoadWord(lpRow), q1 = DELoadWord(lpRow + nInStride);
            DEWord q2 = DELoadWord(lpRow + 2 * nInStride), q3 = DELoadWord(lpRow + s3);
            DE_SWAP_BITS(q0, q1, 24, kPixel);
            DE_SWAP_BITS(q2, q3, 24, kPixel);
            DEStoreWord(lpCol, q0);
            DEStoreWord(lpCol + 6, q2);
            DEStoreWord(lpCol + nOutStep, q1);
            DEStoreWord(lpCol + nOutStep + 6, q3);
        }
    }
    // The last pairs, written exactly.
    for (; y < dwRows; y += 2) {
        const BYTE* lpRow = lpIn + std::ptrdiff_t(y) * nInStride;
        BYTE* lpCol = lpOut + 3 * y;
        for (DWORD x = 0; x < dwColumns; x += 2, lpRow += 6, lpCol += 2 * nOutStep) {
            DEWord q0 = DELoadWord(lpRow), q1 = DELoadWord(lpRow + nInStride);
            DE_SWAP_BITS(q0, q1, 24, kPixel);
            DEStorePair(lpCol, q0);
            DEStorePair(lpCol + nOutStep, q1);
        }
    }
}

}  // namespace

void DETurnPlain24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    for (DWORD y = span.y0; y < span.y1; y++) {
        const BYTE* lpRow = lpSrc + y * wSrcStride;
        for (DWORD x = span.x0; x < span.x1; x++) {
            const BYTE* lpIn = lpRow + 3 * x;
            BYTE* lpOut = lpDst + (wWidth - 1 - x) * wDstStride + 3 * y;
            lpOut[0] = lpIn[0];
            lpOut[1] = lpIn[1];
            lpOut[2] = lpIn[2];
        }
    }
}

namespace {

template <bool Vectors>
void DETurnAll24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, 24, wSrcStride, wDstStride))
        return;
    // Whole pairs of columns and rows, short of the last column (the 8-byte
    // reads); the rest goes through the plain walk.
    DETurnBlock<DETurnRows24<Vectors>, DETurnPlain24, 24, kSquare>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                   wDstStride, (wWidth - 1u) & ~1u, wHeight & ~1u);
}

}  // namespace

void DERotate24Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnAll24<false>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

void DERotate24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnAll24<DE_ROTATE_SSE2 != 0>(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}
