// The message handlers behind DEProc's table (engine/dispatch.cpp). Each one
// answers one message, or a group of messages that share a rule; none is
// called from anywhere else.
#pragma once

#include "engine/view.h"

// What every handler receives: the view record first, then the message as
// DEProc got it.
typedef LRESULT (*DEMSGPROC)(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The answer of messages that are not the engine's.
LRESULT DEPassOn(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Handled by doing nothing and answering 0, without DefWindowProcA.
LRESULT DEIgnore(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);

// ---- input and palettes (engine/dispatch_input.cpp) ---------------------------

LRESULT DEOnKeyDown(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnScroll(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnSetFocus(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnPaletteMessage(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);

// ---- the view's life, queries and commands (engine/dispatch_view.cpp) ---------

LRESULT DEOnOpenDisplay(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnReadAhead(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnCloseDisplay(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnGetInfo(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnDoCommand(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnInitEngine(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnGetImageSize(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnGetScrollPos(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);

// ---- painting, size and rendering (engine/dispatch_paint.cpp) -----------------

LRESULT DEOnPaintRect(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnSize(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnPaintToDC(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DEOnRender(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam);
