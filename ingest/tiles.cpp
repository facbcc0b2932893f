// The tile table and incremental ingestion: every chunk the host has ready
// becomes a tile placed in displayed-image coordinates; the first
// wTileCacheMax of a view get bitmaps as they come in, the rest when
// painting needs them.
#include "ingest/tiles.h"

#include <algorithm>

#include "engine/axis.h"
#include "engine/size.h"

namespace {

// The bounds of the tiles added in one pass, grown as each one is taken in.
struct DEPassRect {
    BOOL bAny;
    RECT rc;
};

void DEAddToPassRect(DEPassRect* pass, const DETile* tile, const DEViewState* view)
{
    const LONG x = DEPosX(view, tile->x);
    const LONG y = DEPosY(view, tile->y);
    if (!pass->bAny) {
        pass->bAny = TRUE;
        pass->rc = RECT{x, y, x + tile->cx, y + tile->cy};
        return;
    }
    if (x < pass->rc.left)
        pass->rc.left = x;
    else
        pass->rc.right = std::max<LONG>(pass->rc.right, x + tile->cx);
    if (y < pass->rc.top)
        pass->rc.top = y;
    else
        pass->rc.bottom = std::max<LONG>(pass->rc.bottom, y + tile->cy);
}

}  // namespace

WORD DEIngestChunks(DEViewState* view)
{
    CHSectionInfo info{};
    DEReadSectionInfo(view, &info);
    const WORD wFinished = (info.wSectionFlags & CHF_FINISHED_MASK) ? 1 : 0;

    if (view->wTileCount >= info.wChunkCount)
        return wFinished;

    if (!view->hTileTable) {
        view->hTileTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DEBlockBytes(info.wChunkCount, sizeof(DETile)));
        if (!view->hTileTable)
            return wFinished;  // no tiles this pass; the next pass tries again
        view->lpTiles = static_cast<DETile*>(GlobalLock(view->hTileTable));
        if (!view->lpTiles) {
            GlobalFree(view->hTileTable);
            view->hTileTable = nullptr;
            return wFinished;
        }
    }

    if (!info.hChunkTable)
        return wFinished;
    const auto* lpChunks = static_cast<const CHChunkInfo*>(GlobalLock(info.hChunkTable));
    if (!lpChunks)
        return wFinished;
    const BOOL bBmiLocked = DELockDisplayBmi(view);

    // Whatever the host says is ready: no further than the tile table has
    // room for (it was sized from the count of its first pass, whatever the
    // count is now), nor than the records the host's chunk table really
    // holds (a block shorter than its count says is read only as far as it goes).
    const WORD wLimit = static_cast<WORD>(std::min<SIZE_T>({info.wChunksReady, info.wChunkCount,
                                                            GlobalSize(view->hTileTable) / sizeof(DETile),
                                                            GlobalSize(info.hChunkTable) / sizeof(CHChunkInfo)}));
    const BOOL bWindow = !(view->dwFlags & DEF_RENDERONLY);
    DEPassRect pass{};
    for (WORD i = view->wTileCount; i < wLimit; ++i) {
        DETile* tile = &view->lpTiles[i];
        DEAddTile(i, tile, &lpChunks[i], view);
        ++view->wTileCount;
        if (bWindow)
            DEAddToPassRect(&pass, tile, view);
    }

    GlobalUnlock(info.hChunkTable);
    if (bBmiLocked)
        DEUnlockDisplayBmi(view);

    if (bWindow && pass.bAny) {
        const LONG nScrollX = DEPosX(view, view->nScrollX);
        const LONG nScrollY = DEPosY(view, view->nScrollY);
        RECT rc = pass.rc;
        rc.left -= nScrollX;
        rc.right -= nScrollX;
        rc.top -= nScrollY;
        rc.bottom -= nScrollY;
        InvalidateRect(view->hWnd, &rc, TRUE);
    }
    return wFinished;
}

void DEAddTile(WORD index, DETile* tile, const CHChunkInfo* chunk, DEViewState* view)
{
    DEPlaceTile(tile, chunk, view);
    if (view->bCacheFull) {
        tile->hBitmap = nullptr;
        return;
    }
    if (DERealizeTile(view, tile, index)) {
        ++view->wTilesRealized;
        if (view->wTilesRealized == view->wTileCacheMax)
            view->bCacheFull = TRUE;
    } else if (view->wTilesRealized == 0) {
        UTBailOut(1);
    } else {
        view->bCacheFull = TRUE;
    }
}

void DEPlaceTile(DETile* tile, const CHChunkInfo* chunk, DEViewState* view)
{
    tile->x = static_cast<SHORT>(chunk->wChunkX);
    tile->y = static_cast<SHORT>(view->wSourceHeight - chunk->wChunkY - chunk->wChunkHeight);
    tile->cx = chunk->wChunkWidth;
    tile->cy = chunk->wChunkHeight;
    if (view->wRotation & 1)
        DEQuarterTurnPlace(view, tile);
    if (view->wRotation & 2) {
        tile->x = static_cast<SHORT>(view->wImageWidth - tile->x - tile->cx);
        tile->y = static_cast<SHORT>(view->wImageHeight - tile->y - tile->cy);
    }
}

void DEQuarterTurnPlace(DEViewState* view, DETile* tile)
{
    const SHORT x = tile->x;
    const SHORT y = tile->y;
    const WORD cx = tile->cx;
    const WORD cy = tile->cy;
    tile->x = static_cast<SHORT>(view->wSourceHeight - y - cy);
    tile->y = x;
    tile->cx = cy;
    tile->cy = cx;
}

void DETileSourceSize(const DEViewState* view, const DETile* tile, WORD* pwWidth, WORD* pwHeight)
{
    const BOOL bOdd = view->wRotation & 1;
    *pwWidth = bOdd ? tile->cy : tile->cx;
    *pwHeight = bOdd ? tile->cx : tile->cy;
}

void DEMarkVisibleTiles(DEViewState* view, const RECT* rc)
{
    if (!view->lpTiles)
        return;
    for (WORD i = 0; i < view->wTileCount; ++i) {
        DETile* tile = &view->lpTiles[i];
        const LONG x = DEPosX(view, tile->x);
        const LONG y = DEPosY(view, tile->y);
        const RECT rcPlace = {x, y, x + tile->cx, y + tile->cy};
        tile->bVisible = IntersectRect(&tile->rcTile, &rcPlace, rc);
    }
}
