// Painting: the tiles a rectangle touches are copied 1:1 from their bitmaps,
// in displayed-image coordinates through the DC's window origin; a touched
// tile without a bitmap gets one first, at the cost of another's.
#include "display/paint.h"

#include <algorithm>
#include <cstdint>

#include "engine/axis.h"
#include "ingest/tiles.h"
#include "pixels/bmi.h"

void DEPaintRect(DEViewState* view, const RECT* rc)
{
    DESelectViewPalette(view->hDC, view);

    // Moved in 64 bits and clamped back: a host's rectangle near the 32-bit
    // limits paints what it covers of the image and cannot overflow.
    const LONG nScrollX = DEPosX(view, view->nScrollX);
    const LONG nScrollY = DEPosY(view, view->nScrollY);
    RECT rcImage;
    rcImage.left = DEClampEdge(std::int64_t{rc->left} + nScrollX);
    rcImage.top = DEClampEdge(std::int64_t{rc->top} + nScrollY);
    rcImage.right = std::min<LONG>(DEClampEdge(std::int64_t{rc->right} + nScrollX), view->wNaturalWidth);
    rcImage.bottom = std::min<LONG>(DEClampEdge(std::int64_t{rc->bottom} + nScrollY), view->wNaturalHeight);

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
    for (WORD i = 0; i < view->wTileCount && hdcMem; ++i) {
        DETile* tile = &view->lpTiles[i];
        if (!tile->bVisible)
            continue;
        if (DEEnsureTileBitmap(view, tile, i) != 0)
            UTBailOut(1);
        BOOL bHeld = FALSE;
        DEBlitTile(tile, hdc, hdcMem, &bHeld);
        if (bHeld) {
            // A later tile's realization may evict this bitmap, which cannot
            // be deleted while selected: a fresh memory DC lets it go.
            DeleteDC(hdcMem);
            hdcMem = CreateCompatibleDC(hdc);
            if (hdcMem)
                DESelectViewPalette(hdcMem, view);
        }
    }
    if (hdcMem)
        DeleteDC(hdcMem);
}

WORD DEBlitTile(DETile* tile, HDC hdcDest, HDC hdcMem, BOOL* pbHeld)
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
    // The offset lies inside the tile, below 65,536, so its low 16 bits are
    // right whichever way the tile's 16-bit edge was widened (engine/axis.h).
    const int sx = static_cast<WORD>(r.left - tile->x);
    const int sy = static_cast<WORD>(r.top - tile->y);
    const BOOL bCopied = StretchBlt(hdcDest, r.left, r.top, w, h, hdcMem, sx, sy, w, h, SRCCOPY);
    const HGDIOBJ hBack = SelectObject(hdcMem, hOld);
    if (pbHeld)
        *pbHeld = !hBack;
    return bCopied ? 1 : 0;
}
