// The tile store: one tile per chunk, placed in displayed-image coordinates,
// with a device bitmap while it has one; incremental ingestion; realization
// and eviction of tile bitmaps.
#pragma once

#include "engine/view.h"
#include "ingest/chunker.h"

struct DETile {
    HBITMAP hBitmap;  // null while the tile has none
    SHORT x;          // displayed-image coordinates, current rotation (widened as engine/axis.h says)
    SHORT y;
    WORD cx;          // size in displayed orientation; never negative, up to 65,535
    WORD cy;
    RECT rcTile;      // the part inside the rectangle of the last visibility test
    BOOL bVisible;    // the tile overlapped that rectangle
};

// ---- ingestion ----------------------------------------------------------------

// One pass: every newly ready chunk becomes a tile, the first wTileCacheMax
// get bitmaps, the new area is invalidated. Returns 1 when the section is
// finished, else 0.
WORD DEIngestChunks(DEViewState* view);
void DEAddTile(WORD index, DETile* tile, const CHChunkInfo* chunk, DEViewState* view);
void DEPlaceTile(DETile* tile, const CHChunkInfo* chunk, DEViewState* view);
void DEQuarterTurnPlace(DEViewState* view, DETile* tile);
// The chunk's size as stored: (cy, cx) at odd rotations, else (cx, cy).
void DETileSourceSize(const DEViewState* view, const DETile* tile, WORD* pwWidth, WORD* pwHeight);
// Marks every tile with whether it overlaps rc (displayed-image coordinates)
// and which part of it does.
void DEMarkVisibleTiles(DEViewState* view, const RECT* rc);

// ---- realization and eviction ---------------------------------------------------

// 0 when the tile has a bitmap afterwards, 1 when none could be made. Deletes
// one other bitmap first whenever any tile has one.
WORD DEEnsureTileBitmap(DEViewState* view, DETile* tile, WORD index);
HBITMAP DERealizeTile(DEViewState* view, DETile* tile, WORD index);
HBITMAP DEMakeTileBitmap(DETile* tile, WORD index, HDC hdc, DEViewState* view);
// Makes the tile's bitmap from the bits in hBits and frees hBits.
void DEBitmapFromBits(DEViewState* view, HDC hdc, DETile* tile, HGLOBAL hBits);
// Turns the bits a quarter turn into a new block, then DEBitmapFromBits; frees hBits.
void DETurnAndMakeBitmap(DEViewState* view, HDC hdc, DETile* tile, HGLOBAL hBits);
// The turned block, or null; hBits is freed either way.
HGLOBAL DETurnChunkBits(HGLOBAL hBits, DETile* tile, DEViewState* view);
// Turns the tile's bitmap a half turn in place.
void DEHalfTurnBitmap(DEViewState* view, DETile* tile, HDC hdc);
// Locks nest; TRUE when this lock was taken, and only then must it be undone.
BOOL DELockDisplayBmi(DEViewState* view);
void DEUnlockDisplayBmi(DEViewState* view);
