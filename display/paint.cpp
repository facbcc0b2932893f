// Painting: the tiles a rectangle touches are copied 1:1 from their bitmaps,
// in displayed-image coordinates through the DC's window origin; a touched
// tile without a bitmap gets one first, at the cost of another's.
#include "display/paint.h"

#include <algorithm>

#include "ingest/tiles.h"
#include "pixels/bmi.h"

void DEPaintRect(DEViewState* view, const RECT* rc)
{
    DESelectViewPalette(view->hDC, view);

    const LONG nScrollX = view->nScrollX;
    const LONG nScrollY = view->nScrollY;
    RECT rcImage;
    rcImage.left = rc->left + nScrollX;
    rcImage.top = rc->top + nScrollY;
    rcImage.right = std::min<LONG>(rc->right + nScrollX, static_cast<SHORT>(view->wNaturalWidth));
    rcImage.bottom = std::min<LONG>(rc->bottom + nScrollY, static_cast<SHORT>(view->wNaturalHeight));

    // Without an origin to come back to, drawing would leave hDC moved.
    if (!GetWindowOrgEx(view->hDC, &view->ptSavedOrg))
        return;
    SetWindowOrgEx(view->hDC, nScrollX, nScrollY, nullptr);
    DEDrawVisibleTiles(view->hDC, &rcImage, view);
    SetWindowOrgEx(view->hDC, view->ptSavedOrg.x, view->ptSavedOrg.y, nullptr);
}

void DEDrawVisibleTiles(HDC hdc, const RECT* rc, DEViewState* view)
{
    if (!view->lpTiles)
        return;
    // Without a memory DC no tile can be copied; the window keeps what it shows.
    HDC hdcMem = CreateCompatibleDC(hdc);
    if (!hdcMem)
        return;
    DESelectViewPalette(hdcMem, view);
    DEMarkVisibleTiles(view, rc);
    for (WORD i = 0; i < view->wTileCount; ++i) {
        DETile* tile = &view->lpTiles[i];
        if (!tile->bVisible)
            continue;
        if (DEEnsureTileBitmap(view, tile, i) != 0)
            UTBailOut(1);
        DEBlitTile(tile, hdc, hdcMem);
    }
    DeleteDC(hdcMem);
}

WORD DEBlitTile(DETile* tile, HDC hdcDest, HDC hdcMem)
{
    // A tile left without a bitmap after a bail-out has nothing to copy.
    if (!tile->hBitmap)
        return 0;
    HGDIOBJ hOld = SelectObject(hdcMem, tile->hBitmap);
    if (!hOld)
        return 0;
    const RECT& r = tile->rcTile;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const BOOL bCopied = StretchBlt(hdcDest, r.left, r.top, w, h, hdcMem, r.left - tile->x, r.top - tile->y, w, h,
                                    SRCCOPY);
    SelectObject(hdcMem, hOld);
    return bCopied ? 1 : 0;
}
