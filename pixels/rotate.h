// Row layout of DIB pixel data and the quarter-turn kernels.
//
// A block is `height` rows of `width` pixels, each row DERowStride(width,
// depth) bytes, row 0 first in memory (the bottom line on screen). Packing:
// 1 bit: pixel x is bit 7 - x % 8 of byte x / 8; 4 bits: even x in the high
// nibble of byte x / 2; 8 bits: a byte; 24 bits: blue, green, red at 3x.
#pragma once

#include "platform/platform.h"

// The padded byte length of one row: the pixels' bits rounded up to whole
// bytes, then to a multiple of 4. Widths, depths and strides are 16-bit.
// Returns 0 when no row can be made: a depth of 0, or a row longer than
// 65,532 bytes (the largest multiple of 4 a stride can hold). A width of 0
// also gives 0. Callers read a 0 stride as "cannot" (docs/kernels.md).
WORD DERowStride(WORD wWidth, WORD wDepth);

// Turns a block a quarter turn clockwise (as shown on screen): source pixel
// (x, y) lands at column y of destination row width - 1 - x. The destination
// is `width` rows of DERowStride(height, depth) bytes, supplied zero-filled by
// the caller, who owns both buffers. Depths other than 1, 4, 8 and 24 leave
// it untouched, and so does a block for which either stride is 0 (empty, or
// rows too long). Bits past the last pixel of a destination row stay 0, and
// no pixel is taken from the source's padding. Allocates nothing.
void DERotateQuarter(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wDepth);

// The kernels, one per depth: source width and height, source and destination
// strides. A kernel given a stride shorter than its row's pixels does nothing.
void DERotate1(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate4(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate8(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate24(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
