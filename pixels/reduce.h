// Reduction of 24-bit chunks to colour-cube indices.
#pragma once

#include "engine/view.h"

struct DETile;

// Makes the tile's bitmap from the cube indices of a 24-bit chunk (lpBits,
// locked, read only; the caller frees it). The display header is locked and
// holds the tile's size; it is switched to 8 bits for the bitmap's creation
// and restored afterwards.
void DEReduceChunkToCube(HDC hdc, const BYTE* lpBits, DEViewState* view, DETile* tile);

// One row of that reduction through the tables (the portable path; the
// chunk loop takes the processor's own, pixels/kernels.h): copies wStride24
// bytes of lpSrc into lpScratch, then writes the cube index of each of its
// wWidth pixels to lpDst. lpNext, the following row of the same block or
// null, is fetched ahead meanwhile.
void DEReduceRowToCube(const BYTE* lpSrc, const BYTE* lpNext, BYTE* lpScratch, BYTE* lpDst, WORD wWidth,
                       WORD wStride24);
