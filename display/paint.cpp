// Placeholder: filled by the issue that builds this step.
#include "display/paint.h"

void DEPaintRect(DEViewState*, const RECT*) {}
void DEDrawVisibleTiles(HDC, const RECT*, DEViewState*) {}
WORD DEBlitTile(DETile*, HDC, HDC) { return 0; }
