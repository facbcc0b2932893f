// Placeholder: filled by the issue that builds this step.
#include "display/scroll.h"

void DEHScroll(WPARAM, LPARAM, DEViewState*) {}
void DEVScroll(WPARAM, LPARAM, DEViewState*) {}
void DEUpdateScrollBars(DEViewState*) {}
