// The view's life as DEProc drives it (open, read-ahead, close), the fixed
// queries and the commands.
#include <cstddef>

#include "display/scroll.h"
#include "engine/axis.h"
#include "engine/dispatch_handlers.h"
#include "engine/lifecycle.h"
#include "ingest/tiles.h"
#include "pixels/cube.h"

namespace {

struct DEINFOROW {
    DWORD dwItem;
    LRESULT lAnswer;
};

// DEM_GETINFO: fixed answers; items 2 and 3 describe the record of this build.
const DEINFOROW kInfoTable[] = {
    {1, 128},
    {2, offsetof(DEViewState, wImageWidth)},  // where the engine part begins: 420
    {3, sizeof(DEViewState)},                 // what the host allocates: 664
    {4, 0x10004},
    {5, 0},
    {6, 7},
    {7, 11},
    {8, 0x10004},
    {9, 0},
    {10, 16},
};

struct DEROTATIONROW {
    DWORD dwCommand;
    WORD wRotation;
};

// DEM_DOCOMMAND: the commands that name an absolute rotation.
const DEROTATIONROW kRotationTable[] = {
    {DECMD_ROTATE0, 0},
    {DECMD_ROTATE1, 1},  // a quarter turn clockwise
    {DECMD_ROTATE2, 2},  // a half turn
    {DECMD_ROTATE3, 3},
};

void DEShowCursor(LPCSTR lpName) { SetCursor(LoadCursorA(nullptr, lpName)); }

// One ingestion pass; the pass that finds the section finished makes a
// display view ready.
LRESULT DEIngestionStep(DEViewState* view) {
    if (DEIngestChunks(view) == 0) return 0;
    if (view->dwFlags & DEF_RENDERONLY) return 0;
    view->dwFlags |= DEF_READY;
    DEShowCursor(IDC_ARROW);
    DEUpdateScrollBars(view);
    return 0;
}

// Writes two values through a host pointer; a null pointer gets nothing and
// the answer 0, not the 1 that says the values are there.
LRESULT DEAnswerPair(LPARAM lParam, LONG lFirst, LONG lSecond) {
    LONG* lpPair = reinterpret_cast<LONG*>(lParam);
    if (!lpPair) return 0;
    lpPair[0] = lFirst;
    lpPair[1] = lSecond;
    return 1;
}

}  // namespace

LRESULT DEOnOpenDisplay(DEViewState* view, UINT, WPARAM, LPARAM) {
    // A record last opened for rendering alone keeps its scroll bars and cursor.
    const bool bWasRenderOnly = (view->dwFlags & DEF_RENDERONLY) != 0;
    if (!bWasRenderOnly) {
        HWND ahBars[2] = {view->hHorzScroll, view->hVertScroll};
        for (HWND hBar : ahBars) {
            if (IsWindowEnabled(hBar)) SetScrollRange(hBar, SB_CTL, 0, 0, TRUE);
        }
        for (HWND hBar : ahBars) EnableWindow(hBar, FALSE);
        DEShowCursor(IDC_WAIT);
    }
    DEOpenView(view, 0);
    // Without the scale reset the display size stays 0: no scroll range until
    // a rotation change resets it.
    if (!bWasRenderOnly) DEResetScale(view);
    return DEIngestionStep(view);
}

// A closed record is inert: a host whose reader still reports progress
// after the close gets no pass, no table and no bail-out.
LRESULT DEOnReadAhead(DEViewState* view, UINT, WPARAM, LPARAM) {
    if (!(view->dwFlags & DEF_OPEN)) return 0;
    return DEIngestionStep(view);
}

LRESULT DEOnCloseDisplay(DEViewState* view, UINT, WPARAM, LPARAM) {
    DECloseView(view);
    return 0;
}

LRESULT DEOnGetInfo(DEViewState*, UINT, WPARAM wParam, LPARAM) {
    for (const DEINFOROW& row : kInfoTable) {
        if (row.dwItem == static_cast<DWORD>(wParam)) return row.lAnswer;
    }
    return 0;
}

LRESULT DEOnDoCommand(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    for (const DEROTATIONROW& row : kRotationTable) {
        if (row.dwCommand != static_cast<DWORD>(lParam)) continue;
        // Only an open view turns; a closed record keeps its rotation and calls nothing.
        if (row.wRotation != view->wRotation && (view->dwFlags & DEF_OPEN)) DESetRotation(view, row.wRotation);
        break;
    }
    // Every command, rotation or not, is the host's to answer.
    return DEPassOn(view, uMsg, wParam, lParam);
}

LRESULT DEOnInitEngine(DEViewState*, UINT, WPARAM, LPARAM) {
    DEBuildCubeTables();
    return 0;
}

LRESULT DEOnGetImageSize(DEViewState* view, UINT, WPARAM, LPARAM lParam) {
    return DEAnswerPair(lParam, view->wImageWidth, view->wImageHeight);
}

LRESULT DEOnGetScrollPos(DEViewState* view, UINT, WPARAM, LPARAM lParam) {
    // Sign-extended up to 32,767 pixels on an axis, zero-extended beyond (engine/axis.h).
    return DEAnswerPair(lParam, DEPosX(view, view->nScrollX), DEPosY(view, view->nScrollY));
}
