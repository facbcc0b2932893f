// Positions along the two axes of the displayed image, widened from the
// record's 16-bit fields.
//
// The record keeps scroll positions, scroll maxima and tile edges in 16 bits.
// On an axis of at most 32,767 pixels they are read signed, as they always
// were (a thumb position of 0xFFFF is -1 there). The host accepts sides up to
// 65,535, and on an axis that long a position reaches 65,534 and is never
// negative: there the same 16 bits are read without a sign. Sizes (of the
// image, the display and the tiles) are never negative and are always read
// without a sign.
#pragma once

#include <cstdint>

#include "engine/view.h"

// The longest axis whose positions are read signed.
#define DE_SIGNED_AXIS_MAX 0x7FFF

// A 16-bit position on an axis of wExtent pixels, widened to 32 bits.
inline LONG DEAxisPos(SHORT nPos, WORD wExtent)
{
    return wExtent > DE_SIGNED_AXIS_MAX ? LONG{static_cast<WORD>(nPos)} : LONG{nPos};
}

// Positions in displayed-image coordinates: x along the image's displayed width, y along its height.
inline LONG DEPosX(const DEViewState* view, SHORT nPos) { return DEAxisPos(nPos, view->wNaturalWidth); }
inline LONG DEPosY(const DEViewState* view, SHORT nPos) { return DEAxisPos(nPos, view->wNaturalHeight); }

// A 64-bit sum brought back into a 32-bit edge. Tiles lie within 17 bits of
// the origin, so an edge clamped at the 32-bit limits covers the same tiles.
inline LONG DEClampEdge(std::int64_t nEdge)
{
    if (nEdge > INT32_MAX)
        return INT32_MAX;
    if (nEdge < INT32_MIN)
        return INT32_MIN;
    return static_cast<LONG>(nEdge);
}
