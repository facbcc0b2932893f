// The 8-bit quarter turn: squares of 8 x 16 tiles (rotate_impl.h).
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

namespace {

const DWORD kSquare = 64;  // 4 KB of lines each way
// A chunk's strips: 256 columns (16 KB of a 64-row chunk's destination),
// which turned in a third less time than one square's width.
const DWORD kStrip = 256;

// Eight source rows of 16 pixels become 16 destination rows of 8.
void DETurnTile8Words(const BYTE* lpIn, std::ptrdiff_t nInStride, BYTE* lpOut, std::ptrdiff_t nOutStep)
{
    for (int half = 0; half < 2; half++) {
        DEWord r[8];
        for (int j = 0; j < 8; j++)
            r[j] = DELoadWord(lpIn + j * nInStride + 8 * half);
        DEStoreTurnedWords(r, lpOut + 8 * half * nOutStep, nOutStep);
    }
}


}  // namespace

void DETurnPlain8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span)
{
    for (DWORD y = span.y0; y < span.y1; y++) {
        const BYTE* lpRow = lpSrc + y * wSrcStride;
        for (DWORD x = span.x0; x < span.x1; x++)
            lpDst[(wWidth - 1 - x) * wDstStride + y] = lpRow[x];
    }
}

void DERotate8Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnTiled<DETurnTile8Words, DETurnPlain8, 8, 16, 8, kSquare, kStrip>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                   wDstStride);
}

#if DE_KERNELS_SSE2
void DERotate8Sse2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnTiled<DETurnTile8Vectors, DETurnPlain8, 8, 16, 8, kSquare, kStrip>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                     wDstStride);
}
#endif
