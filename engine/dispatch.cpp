// Placeholder: filled by the issue that builds this step.
#include "engine/view.h"

extern "C" LRESULT WINAPI DEProc(UINT, WPARAM, LPARAM, DEViewState*) { return 0; }
