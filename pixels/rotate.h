// Row layout of DIB pixel data and the quarter-turn kernels.
//
// A block is `height` rows of `width` pixels, each row DERowStride(width,
// depth) bytes, row 0 first in memory (the bottom line on screen). Packing:
// 1 bit: pixel x is bit 7 - x % 8 of byte x / 8; 4 bits: even x in the high
// nibble of byte x / 2; 8 bits: a byte; 24 bits: blue, green, red at 3x.
#pragma once

#include "platform/platform.h"

// The padded byte length of one row. Widths, depths and strides are 16-bit;
// see docs/ for what is returned when the row would not fit.
WORD DERowStride(WORD wWidth, WORD wDepth);

// Turns a block a quarter turn clockwise (as shown on screen): source pixel
// (x, y) lands at column y of destination row width - 1 - x. The destination
// is `width` rows of DERowStride(height, depth) bytes, supplied zero-filled by
// the caller, who owns both buffers. Depths other than 1, 4, 8 and 24 leave
// it untouched. Allocates nothing.
void DERotateQuarter(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wDepth);

// The kernels, one per depth: source width and height, source and destination strides.
void DERotate1(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate4(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
