// Row stride and the quarter turn, with the dispatch to one kernel per depth.
#include "pixels/rotate.h"

#include "pixels/rotate_impl.h"

// The longest row a 16-bit stride can hold that is still a multiple of 4.
#define DE_MAX_STRIDE 65532u

WORD DERowStride(WORD wWidth, WORD wDepth)
{
    if (wDepth == 0)
        return 0;
    // Bits rounded up to whole bytes (for 1, 2, 4 and multiples of 8 this is
    // "truncate, plus one for a partly used byte"); 32 bits hold any product.
    DWORD dwBytes = (static_cast<DWORD>(wWidth) * wDepth + 7u) / 8u;
    DWORD dwStride = (dwBytes + 3u) & ~3u;
    if (dwStride > DE_MAX_STRIDE)
        return 0;
    return static_cast<WORD>(dwStride);
}

void DERotateQuarter(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wDepth)
{
    WORD wSrcStride = DERowStride(wWidth, wDepth);
    WORD wDstStride = DERowStride(wHeight, wDepth);
    // A zero stride is an empty block or one whose rows cannot be addressed.
    if (wSrcStride == 0 || wDstStride == 0)
        return;
    if (const DERotateKernel lpfnKernel = DERotateKernelOf(DEActiveKernels(), wDepth))
        lpfnKernel(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

// The kernels as the engine calls them: the widest path this processor runs.
void DERotate1(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DEActiveKernels()->lpfnRotate1(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

void DERotate4(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DEActiveKernels()->lpfnRotate4(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

void DERotate8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DEActiveKernels()->lpfnRotate8(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

void DERotate24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DEActiveKernels()->lpfnRotate24(lpSrc, lpDst, wWidth, wHeight, wSrcStride, wDstStride);
}

bool DEStridesHold(WORD wWidth, WORD wHeight, WORD wDepth, WORD wSrcStride, WORD wDstStride)
{
    // A stride shorter than the pixels of its row would make a kernel run
    // into the next row or past the buffer.
    DWORD dwSrcNeed = (static_cast<DWORD>(wWidth) * wDepth + 7u) / 8u;
    DWORD dwDstNeed = (static_cast<DWORD>(wHeight) * wDepth + 7u) / 8u;
    return wWidth != 0 && wHeight != 0 && wSrcStride >= dwSrcNeed && wDstStride >= dwDstNeed;
}
