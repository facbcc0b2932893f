// Placeholder: filled by the issue that builds this step.
#include "ingest/tiles.h"

WORD DEIngestChunks(DEViewState*) { return 0; }
void DEAddTile(WORD, DETile*, const CHChunkInfo*, DEViewState*) {}
void DEPlaceTile(DETile*, const CHChunkInfo*, DEViewState*) {}
void DEQuarterTurnPlace(DEViewState*, DETile*) {}
void DETileSourceSize(const DEViewState*, const DETile*, WORD*, WORD*) {}
void DEMarkVisibleTiles(DEViewState*, const RECT*) {}
