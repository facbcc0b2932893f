// Scrolling and the two scroll-bar controls.
#pragma once

#include "engine/view.h"

// WM_HSCROLL / WM_VSCROLL in the engine's form: the scroll code in the low
// word of wParam, the SB_THUMBPOSITION position in the low word of lParam.
void DEHScroll(WPARAM wParam, LPARAM lParam, DEViewState* view);
void DEVScroll(WPARAM wParam, LPARAM lParam, DEViewState* view);
// Recomputes the maxima, limits the positions, sets up both controls.
void DEUpdateScrollBars(DEViewState* view);
