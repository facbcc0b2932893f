// The 8-bit quarter turn.
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"

void DETurnPlain8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    for (DWORD y = span.y0; y < span.y1; y++) {
        const BYTE* lpRow = lpSrc + y * wSrcStride;
        for (DWORD x = span.x0; x < span.x1; x++)
            lpDst[(wWidth - 1 - x) * wDstStride + y] = lpRow[x];
    }
}

void DERotate8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    if (!DEStridesHold(wWidth, wHeight, 8, wSrcStride, wDstStride))
        return;
    DETurnPlain8(lpSrc, lpDst, wWidth, wSrcStride, wDstStride, DESpan{0, wWidth, 0, wHeight});
}
