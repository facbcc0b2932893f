// Placeholder: filled by the issue that builds this step.
#include "pixels/reduce.h"

void DEReduceChunkToCube(HDC, const BYTE*, DEViewState*, DETile*) {}
