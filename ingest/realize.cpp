// Tile realization and eviction: a tile's device bitmap is made from a fresh
// copy of its chunk, taken from the host and freed before the realization
// returns, turned to the view's rotation. Painting a tile without a bitmap
// first deletes one other tile's bitmap, so the view never holds more than
// ingestion gave it.
#include "ingest/tiles.h"

#include <cstdint>

#include "engine/size.h"
#include "pixels/bmi.h"
#include "pixels/halfturn.h"
#include "pixels/reduce.h"
#include "pixels/rotate.h"

namespace {

// The tiles that hold bitmaps are known directly, in awHeldTiles: at most
// wTileCacheMax (8) hold one at a time, and eviction picks among those few
// rather than searching a table of up to 65,535 tiles. Every tile that
// gets a bitmap is noted (DERealizeTile); an entry whose tile has lost its
// bitmap since, or lies past the table, is stale and skipped, so a bitmap
// deleted elsewhere (closing, rotating, a failed half turn) needs no
// bookkeeping. A count above DE_HELD_TILES_MAX says the list is not known:
// the next eviction searches the table and makes the list again.
#define DE_HELD_UNKNOWN 0xFFFF

BOOL DEHoldsBitmap(const DEViewState* view, WORD wIndex)
{
    return view->lpTiles && wIndex < view->wTileCount && view->lpTiles[wIndex].hBitmap;
}

// Keeps the entries whose tiles still hold bitmaps.
void DEDropStaleHeld(DEViewState* view)
{
    WORD wKept = 0;
    for (WORD i = 0; i < view->wHeldTiles; ++i)
        if (DEHoldsBitmap(view, view->awHeldTiles[i]))
            view->awHeldTiles[wKept++] = view->awHeldTiles[i];
    view->wHeldTiles = wKept;
}

// The list from a search of the whole table; left unknown when more tiles
// hold bitmaps than it has room for.
void DEFindHeldTiles(DEViewState* view)
{
    view->wHeldTiles = 0;
    for (WORD i = 0; i < view->wTileCount && view->lpTiles; ++i) {
        if (!view->lpTiles[i].hBitmap)
            continue;
        if (view->wHeldTiles == DE_HELD_TILES_MAX) {
            view->wHeldTiles = DE_HELD_UNKNOWN;
            return;
        }
        view->awHeldTiles[view->wHeldTiles++] = i;
    }
}

// Deletes the bitmap of the first tile, in table order, that has one and
// passes the test.
BOOL DEEvictFirst(DEViewState* view, BOOL bInvisibleOnly)
{
    WORD wSlot = DE_HELD_UNKNOWN;
    for (WORD i = 0; i < view->wHeldTiles; ++i) {
        const WORD wIndex = view->awHeldTiles[i];
        if (DEHoldsBitmap(view, wIndex) && (!bInvisibleOnly || !view->lpTiles[wIndex].bVisible) &&
            (wSlot == DE_HELD_UNKNOWN || wIndex < view->awHeldTiles[wSlot]))
            wSlot = i;
    }
    if (wSlot == DE_HELD_UNKNOWN)
        return FALSE;
    DETile* tile = &view->lpTiles[view->awHeldTiles[wSlot]];
    DeleteObject(tile->hBitmap);
    tile->hBitmap = nullptr;
    view->awHeldTiles[wSlot] = view->awHeldTiles[--view->wHeldTiles];
    return TRUE;
}

// The same choice by a search of the table, for a view whose list is not
// known: the first invisible tile with a bitmap, else the first with one.
void DEEvictFirstInTable(DEViewState* view)
{
    for (int pass = 0; pass < 2; ++pass)
        for (WORD i = 0; i < view->wTileCount; ++i) {
            DETile* tile = &view->lpTiles[i];
            if (tile->hBitmap && (pass == 1 || !tile->bVisible)) {
                DeleteObject(tile->hBitmap);
                tile->hBitmap = nullptr;
                return;
            }
        }
}

// Notes that a tile of the table has just been given a bitmap. The tile
// ingestion is adding is noted before it is counted, hence the last index
// allowed is wTileCount itself.
void DENoteHeldTile(DEViewState* view, const DETile* tile)
{
    if (view->wHeldTiles > DE_HELD_TILES_MAX || !view->lpTiles)
        return;  // not known: the next eviction searches the table anyway
    const std::uintptr_t uOffset = reinterpret_cast<std::uintptr_t>(tile) -
                                   reinterpret_cast<std::uintptr_t>(view->lpTiles);
    if (reinterpret_cast<std::uintptr_t>(tile) < reinterpret_cast<std::uintptr_t>(view->lpTiles) ||
        uOffset % sizeof(DETile) != 0 || uOffset / sizeof(DETile) > view->wTileCount)
        return;  // a tile outside the table is never evicted
    const WORD wIndex = static_cast<WORD>(uOffset / sizeof(DETile));
    for (WORD i = 0; i < view->wHeldTiles; ++i)
        if (view->awHeldTiles[i] == wIndex)
            return;
    if (view->wHeldTiles == DE_HELD_TILES_MAX)
        DEDropStaleHeld(view);
    if (view->wHeldTiles == DE_HELD_TILES_MAX) {
        view->wHeldTiles = DE_HELD_UNKNOWN;
        return;
    }
    view->awHeldTiles[view->wHeldTiles++] = wIndex;
}

// Whether a chunk block holds every row of the tile's chunk as stored at
// the view's depth; a short block makes no bitmap rather than being read past.
BOOL DEChunkBlockFits(const DEViewState* view, const DETile* tile, HGLOBAL hBits)
{
    WORD wWidth = 0;
    WORD wHeight = 0;
    DETileSourceSize(view, tile, &wWidth, &wHeight);
    return DEBlockHoldsDib(hBits, wWidth, wHeight, view->wBitsPerPixel);
}

// Turns a 1-bit chunk block a half turn where it lies; FALSE when it cannot be locked.
BOOL DEHalfTurnChunkBits(const DEViewState* view, const DETile* tile, HGLOBAL hBits)
{
    auto* lpBits = static_cast<BYTE*>(GlobalLock(hBits));
    if (!lpBits)
        return FALSE;
    WORD wWidth = 0;
    WORD wHeight = 0;
    DETileSourceSize(view, tile, &wWidth, &wHeight);
    DEHalfTurn1(lpBits, wWidth, wHeight);
    GlobalUnlock(hBits);
    return TRUE;
}

}  // namespace

WORD DEEnsureTileBitmap(DEViewState* view, DETile* tile, WORD index)
{
    if (tile->hBitmap)
        return 0;
    if (view->wHeldTiles > DE_HELD_TILES_MAX)
        DEFindHeldTiles(view);
    if (view->wHeldTiles > DE_HELD_TILES_MAX) {
        DEEvictFirstInTable(view);
    } else if (!DEEvictFirst(view, TRUE)) {
        DEEvictFirst(view, FALSE);
    }
    return DERealizeTile(view, tile, index) ? 0 : 1;
}

HBITMAP DERealizeTile(DEViewState* view, DETile* tile, WORD index)
{
    HDC hdc = GetDC(view->hWnd);
    if (!hdc) {
        tile->hBitmap = nullptr;
        return nullptr;
    }
    // A lock that failed leaves no header (no bitmap is made) and nothing to undo.
    const BOOL bLocked = DELockDisplayBmi(view);
    DESelectViewPalette(hdc, view);
    DEMakeTileBitmap(tile, index, hdc, view);
    if (tile->hBitmap)
        DENoteHeldTile(view, tile);
    if (bLocked)
        DEUnlockDisplayBmi(view);
    ReleaseDC(view->hWnd, hdc);
    return tile->hBitmap;
}

HBITMAP DEMakeTileBitmap(DETile* tile, WORD index, HDC hdc, DEViewState* view)
{
    tile->hBitmap = nullptr;
    HGLOBAL hBits = CHTakeChunk(view->wSection, index, view->hFilter);
    if (!hBits)
        return nullptr;
    // Without a header or with a block short of its rows there is nothing to make a bitmap from.
    if (!view->lpDisplayBmih || !DEChunkBlockFits(view, tile, hBits)) {
        GlobalFree(hBits);
        return nullptr;
    }

    // A 1-bit chunk takes its half turn in memory before the bitmap is made,
    // so that no device has to mirror a monochrome bitmap onto itself; the
    // other depths' bitmaps are mirrored after they are made.
    const BOOL bHalfTurnBits = (view->wRotation & 2) && view->wBitsPerPixel == 1;
    if (bHalfTurnBits && !DEHalfTurnChunkBits(view, tile, hBits)) {
        GlobalFree(hBits);
        return nullptr;
    }

    view->lpDisplayBmih->biWidth = tile->cx;
    view->lpDisplayBmih->biHeight = tile->cy;

    if (view->dwFlags & DEF_QUANTIZE24) {
        const auto* lpBits = static_cast<const BYTE*>(GlobalLock(hBits));
        if (lpBits) {
            DEReduceChunkToCube(hdc, lpBits, view, tile);
            GlobalUnlock(hBits);
        }
        GlobalFree(hBits);
    } else if (view->wRotation & 1) {
        DETurnAndMakeBitmap(view, hdc, tile, hBits);
    } else {
        DEBitmapFromBits(view, hdc, tile, hBits);
    }

    if ((view->wRotation & 2) && !bHalfTurnBits && tile->hBitmap)
        DEHalfTurnBitmap(view, tile, hdc);
    return tile->hBitmap;
}

void DEBitmapFromBits(DEViewState* view, HDC hdc, DETile* tile, HGLOBAL hBits)
{
    tile->hBitmap = nullptr;
    const void* lpBits = GlobalLock(hBits);
    if (lpBits) {
        if (view->wBitsPerPixel == 1 && !(view->dwFlags & DEF_COLOR1)) {
            // Monochrome: black and white by colour, whatever the device. A
            // bitmap whose bits could not all be set would show wrong pixels:
            // it counts as not made.
            tile->hBitmap = CreateBitmap(tile->cx, tile->cy, 1, 1, nullptr);
            if (tile->hBitmap && SetDIBits(hdc, tile->hBitmap, 0, static_cast<UINT>(tile->cy), lpBits,
                                           view->lpDisplayBmi, view->wColorUse) < tile->cy) {
                DeleteObject(tile->hBitmap);
                tile->hBitmap = nullptr;
            }
        } else {
            tile->hBitmap = CreateDIBitmap(hdc, view->lpDisplayBmih, CBM_INIT, lpBits, view->lpDisplayBmi,
                                           view->wColorUse);
        }
        GlobalUnlock(hBits);
    }
    GlobalFree(hBits);
}

void DETurnAndMakeBitmap(DEViewState* view, HDC hdc, DETile* tile, HGLOBAL hBits)
{
    HGLOBAL hTurned = DETurnChunkBits(hBits, tile, view);
    if (!hTurned) {
        tile->hBitmap = nullptr;
        return;
    }
    DEBitmapFromBits(view, hdc, tile, hTurned);
}

HGLOBAL DETurnChunkBits(HGLOBAL hBits, DETile* tile, DEViewState* view)
{
    // A reduced chunk holds cube indices, one byte a pixel.
    const WORD wDepth = (view->dwFlags & DEF_QUANTIZE24) ? 8 : view->wBitsPerPixel;
    const WORD wWidth = static_cast<WORD>(tile->cx);
    const WORD wHeight = static_cast<WORD>(tile->cy);
    const DWORD cbTurned = DEDibBytes(wWidth, wHeight, wDepth);

    HGLOBAL hTurned = cbTurned ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbTurned) : nullptr;
    if (hTurned) {
        auto* lpDst = static_cast<BYTE*>(GlobalLock(hTurned));
        const auto* lpSrc = static_cast<const BYTE*>(GlobalLock(hBits));
        if (lpDst && lpSrc)
            DERotateQuarter(lpSrc, lpDst, wHeight, wWidth, wDepth);
        if (lpDst)
            GlobalUnlock(hTurned);
        if (lpSrc)
            GlobalUnlock(hBits);
        if (!lpDst || !lpSrc) {
            GlobalFree(hTurned);
            hTurned = nullptr;
        }
    }
    GlobalFree(hBits);
    return hTurned;
}

void DEHalfTurnBitmap(DEViewState* view, DETile* tile, HDC hdc)
{
    HDC hdcMem = CreateCompatibleDC(hdc);
    BOOL bTurned = FALSE;
    if (hdcMem) {
        DESelectViewPalette(hdcMem, view);
        HGDIOBJ hOld = SelectObject(hdcMem, tile->hBitmap);
        if (hOld) {
            // The source is the whole bitmap and nothing outside it, at every depth.
            const int cx = tile->cx;
            const int cy = tile->cy;
            bTurned = StretchBlt(hdcMem, cx - 1, cy - 1, -cx, -cy, hdcMem, 0, 0, cx, cy, SRCCOPY);
            SelectObject(hdcMem, hOld);
        }
        DeleteDC(hdcMem);
    }
    // A bitmap that could not be turned would show the tile upside down: drop it.
    if (!bTurned) {
        DeleteObject(tile->hBitmap);
        tile->hBitmap = nullptr;
    }
}

BOOL DELockDisplayBmi(DEViewState* view)
{
    void* lpBmi = view->hDisplayBmi ? GlobalLock(view->hDisplayBmi) : nullptr;
    view->lpDisplayBmi = static_cast<BITMAPINFO*>(lpBmi);
    view->lpDisplayBmih = static_cast<BITMAPINFOHEADER*>(lpBmi);
    return lpBmi != nullptr;
}

void DEUnlockDisplayBmi(DEViewState* view)
{
    if (view->hDisplayBmi)
        GlobalUnlock(view->hDisplayBmi);
}
