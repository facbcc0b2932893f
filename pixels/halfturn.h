// The half turn of a 1-bit block in memory.
//
// A monochrome tile is turned before its bitmap is made, as the quarter
// turns are, rather than by a mirrored blit of the bitmap onto itself: no
// device is then asked to mirror the whole bytes of a monochrome row, and no
// copy reads outside a bitmap.
#pragma once

#include "platform/platform.h"

// Turns a block of wHeight rows of wWidth 1-bit pixels a half turn in place:
// pixel (x, y) lands at (wWidth - 1 - x, wHeight - 1 - y). The rows are
// DERowStride(wWidth, 1) bytes long (pixels/rotate.h). No pixel is taken
// from the bits past a row's last pixel, which are 0 afterwards in the byte
// that holds the last pixel; the bytes after it are left as they were. An
// empty block, or one whose rows cannot be laid out, is left alone.
// Allocates nothing.
void DEHalfTurn1(BYTE* lpBits, WORD wWidth, WORD wHeight);
