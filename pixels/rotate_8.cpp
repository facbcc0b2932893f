// The 8-bit quarter turn: squares of 8 x 16 tiles (rotate_impl.h).
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"
#include "pixels/rotate_tiles.h"

namespace {

// Squares of 64 columns; a chunk's strips of 256 (16 KB of a 64-row chunk's
// destination), which turned in a third less time than one square's width;
// bands of 256 rows, whose 256-byte destination lines cost a fifth less
// than 64-byte ones.
constexpr DEWalk kWalk = {64, 256, 256, 16};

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
    DETurnTiled<DETurnTile8Words, DETurnPlain8, 8, 16, 8, kWalk>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                   wDstStride);
}

#if DE_KERNELS_SSE2
void DERotate8Sse2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride)
{
    DETurnTiled<DETurnTile8Vectors, DETurnPlain8, 8, 16, 8, kWalk>(lpSrc, lpDst, wWidth, wHeight, wSrcStride,
                                                                     wDstStride);
}
#endif
