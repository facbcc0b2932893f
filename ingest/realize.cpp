// Placeholder: filled by the issue that builds this step.
#include "ingest/tiles.h"

WORD DEEnsureTileBitmap(DEViewState*, DETile*, WORD) { return 1; }
HBITMAP DERealizeTile(DEViewState*, DETile*, WORD) { return nullptr; }
HBITMAP DEMakeTileBitmap(DETile*, WORD, HDC, DEViewState*) { return nullptr; }
void DEBitmapFromBits(DEViewState*, HDC, DETile*, HGLOBAL) {}
void DETurnAndMakeBitmap(DEViewState*, HDC, DETile*, HGLOBAL) {}
HGLOBAL DETurnChunkBits(HGLOBAL, DETile*, DEViewState*) { return nullptr; }
void DEHalfTurnBitmap(DEViewState*, DETile*, HDC) {}
void DELockDisplayBmi(DEViewState*) {}
void DEUnlockDisplayBmi(DEViewState*) {}
