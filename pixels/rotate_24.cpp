// The 24-bit quarter turn; a pixel moves as its three bytes in stored order.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"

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

void DERotate24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, 24, wSrcStride, wDstStride))
        return;
    DETurnPlain24(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{0, wWidth, 0, wHeight});
}
