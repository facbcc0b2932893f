// What the quarter-turn kernels share; not for callers outside pixels/.
//
// Every kernel maps source pixel (x, y) to column y of destination row
// width - 1 - x. The fast paths turn whole blocks in the interior; the
// pixels they leave (short bands, partial byte columns) go through the
// plain walks below, which take a rectangle of source pixels.
#pragma once

#include "platform/platform.h"

// True when the block is not empty and each stride holds its row's pixels.
bool DEStridesHold(WORD wWidth, WORD wHeight, WORD wDepth, WORD wSrcStride, WORD wDstStride);

// A rectangle of source pixels, columns x0 to x1 - 1 and rows y0 to y1 - 1.
struct DESpan {
    DWORD x0, x1, y0, y1;
};

// The plain walks, one per depth, over a rectangle of the block. At 1 and 4
// bits y0 starts a band (a multiple of 8, of 2) and y1 ends one or is the
// height, so that every destination byte is assembled whole.
void DETurnPlain1(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span);
void DETurnPlain4(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span);
void DETurnPlain8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span);
void DETurnPlain24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wSrcStride, WORD wDstStride, DESpan span);
