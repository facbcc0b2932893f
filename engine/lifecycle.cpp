// Placeholder: filled by the issue that builds this step.
#include "engine/lifecycle.h"

void DEOpenView(DEViewState*, WORD) {}
void DEResetScale(DEViewState*) {}
void DECloseView(DEViewState*) {}
void DEFreeTiles(DEViewState*) {}
void DEFreePalette(DEViewState*) {}
void DEFreeBitmapInfo(DEViewState*) {}
