#include "pixels/kernels.h"
#include "pixels/reduce.h"
#if defined(__AVX2__)
void DEReduceRowAvx2(const BYTE* lpSrc, const BYTE* lpNext, BYTE* lpScratch, BYTE* lpDst, WORD wWidth,
                     WORD wStride24)
{
    DEReduceRowToCube(lpSrc, lpNext, lpScratch, lpDst, wWidth, wStride24);
}
#endif
