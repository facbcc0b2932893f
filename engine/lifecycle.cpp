// Opening, scale reset and closing of a view. Open binds the record to its
// section and builds the headers and palette; close frees every object and
// block hanging from the engine part, in the order tiles, palette, headers,
// so that the record can be opened again.
#include "engine/lifecycle.h"

#include "ingest/tiles.h"
#include "pixels/bmi.h"

void DEOpenView(DEViewState* view, WORD wOpenFlags)
{
    // Opening overwrites every handle of the engine part: a record still
    // open is closed first, so that nothing it holds is lost.
    if (view->dwFlags & DEF_OPEN)
        DECloseView(view);

    // A host that cannot hand out its description leaves the copy zero: the
    // view opens on an empty section (no chunks, 0 x 0) rather than failing later.
    CHSectionInfo info{};
    DEReadSectionInfo(view, &info);

    view->dwFlags = wOpenFlags | DEF_OPEN;
    view->wImageWidth = info.wWidth;
    view->wNaturalWidth = info.wWidth;
    view->wImageHeight = info.wHeight;
    view->wNaturalHeight = info.wHeight;
    view->wSourceHeight = info.wHeight;
    view->wBitsPerPixel = info.wBitCount;
    view->wScale = 1;
    view->wDisplayWidth = 0;
    view->wDisplayHeight = 0;
    view->nScrollX = 0;
    view->nScrollY = 0;
    view->nHScrollMax = 0;
    view->nVScrollMax = 0;
    view->hPalette = nullptr;
    view->hLogPalette = nullptr;
    view->wTileCacheMax = 8;
    view->wTilesRealized = 0;
    view->bCacheFull = 0;
    view->hTileTable = nullptr;
    view->lpTiles = nullptr;
    view->wTileCount = 0;

    if (!(wOpenFlags & DEF_RENDERONLY)) {
        HDC hdc = GetDC(view->hWnd);
        view->wRotation = 0;
        // Without a DC the device is taken for true colour: no palette is forced on it.
        view->wDevColors = hdc ? static_cast<WORD>(DEDeviceColorCount(hdc)) : 0;
        RECT rc = {0, 0, 0, 0};
        if (!GetClientRect(view->hWnd, &rc))
            rc = RECT{0, 0, 0, 0};
        view->nClientWidth = static_cast<SHORT>(rc.right - rc.left);
        view->nClientHeight = static_cast<SHORT>(rc.bottom - rc.top);
        if (hdc)
            ReleaseDC(view->hWnd, hdc);
    }

    DEMakeSourceBmi(view, &info);
    DESetupPalette(view);
}

void DEResetScale(DEViewState* view)
{
    view->wScale = 1;
    view->wDisplayWidth = view->wNaturalWidth;
    view->wDisplayHeight = view->wNaturalHeight;
}

void DECloseView(DEViewState* view)
{
    view->nScrollY = 0;
    view->dwFlags &= ~static_cast<DWORD>(DEF_READY | DEF_OPEN);
    view->nScrollX = 0;
    DEFreeTiles(view);
    DEFreePalette(view);
    DEFreeBitmapInfo(view);
}

void DEFreeTiles(DEViewState* view)
{
    if (view->lpTiles) {
        for (WORD i = 0; i < view->wTileCount; ++i) {
            DETile* tile = &view->lpTiles[i];
            if (tile->hBitmap) {
                DeleteObject(tile->hBitmap);
                tile->hBitmap = nullptr;
            }
        }
    }
    // A view without a table makes no calls on a null handle.
    if (view->hTileTable) {
        GlobalUnlock(view->hTileTable);
        GlobalFree(view->hTileTable);
    }
    view->wTileCount = 0;
    view->hTileTable = nullptr;
    view->wTilesRealized = 0;
    view->lpTiles = nullptr;
    view->bCacheFull = 0;
}

void DEFreePalette(DEViewState* view)
{
    if (view->hPalette) {
        DeleteObject(view->hPalette);
        view->hPalette = nullptr;
    }
    if (view->hLogPalette) {
        LocalFree(view->hLogPalette);
        view->hLogPalette = nullptr;
    }
}

void DEFreeBitmapInfo(DEViewState* view)
{
    // The display header is often the source header itself: free that block once.
    if (view->hDisplayBmi && view->hDisplayBmi != view->hSourceBmi)
        GlobalFree(view->hDisplayBmi);
    if (view->hSourceBmi)
        GlobalFree(view->hSourceBmi);
    view->hSourceBmi = nullptr;
    view->hDisplayBmi = nullptr;
    view->lpDisplayBmi = nullptr;
    view->lpDisplayBmih = nullptr;
}
