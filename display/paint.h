// Painting tiles into the view window or a lent device context.
#pragma once

#include "engine/view.h"

struct DETile;

// DEM_PAINTRECT: repaints rc (client coordinates) through hDC at the scroll position.
void DEPaintRect(DEViewState* view, const RECT* rc);
// Draws the parts of all tiles that overlap rc (displayed-image coordinates)
// at their displayed-image coordinates.
void DEDrawVisibleTiles(HDC hdc, const RECT* rc, DEViewState* view);
// Copies the rcTile area of the tile at 1:1; returns the copy's success. *pbHeld,
// when given, says whether the tile's bitmap is still selected into hdcMem
// (the selection back failed): only deleting hdcMem releases it then.
WORD DEBlitTile(DETile* tile, HDC hdcDest, HDC hdcMem, BOOL* pbHeld = nullptr);
