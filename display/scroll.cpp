// Scrolling the view and keeping the two scroll-bar controls in step.
//
// Both axes follow the same rules; the handlers differ only in which
// position, maximum, client extent and control they hand to the shared steps.
#include "display/scroll.h"

// The position a scroll code asks for on one axis. Worked in 32 bits so that
// P + L or P - C cannot wrap; every result lies between the axis's bounds or
// is the thumb's own 16-bit value, so it fits a SHORT again.
static SHORT DENewScrollPos(WPARAM wParam, LPARAM lParam, SHORT nPos, SHORT nMax, SHORT nClient, WORD wScale)
{
    int nStep;
    BOOL bForward;
    switch (LOWORD(wParam)) {
    case SB_LINEUP: nStep = 10 * static_cast<int>(wScale); bForward = FALSE; break;
    case SB_LINEDOWN: nStep = 10 * static_cast<int>(wScale); bForward = TRUE; break;
    case SB_PAGEUP: nStep = nClient; bForward = FALSE; break;  // a whole page, no overlap
    case SB_PAGEDOWN: nStep = nClient; bForward = TRUE; break;
    case SB_THUMBPOSITION:
        // The thumb's word as it comes: no limit at 0 or at the maximum.
        return static_cast<SHORT>(LOWORD(lParam));
    default:
        // SB_THUMBTRACK and the rest: the view moves only when the thumb is released.
        return nPos;
    }
    if (bForward)
        return static_cast<SHORT>(nPos + nStep < nMax ? nPos + nStep : nMax);
    return static_cast<SHORT>(nPos - nStep > 0 ? nPos - nStep : 0);
}

// Moves the window contents to the new position on one axis and repaints.
static void DEApplyScrollPos(DEViewState* view, SHORT nNew, SHORT* pnPos, HWND hControl, BOOL bHorizontal)
{
    const SHORT nOld = *pnPos;
    if (nNew == nOld)
        return;

    const int nDelta = nOld - nNew;
    ScrollWindow(view->hWnd, bHorizontal ? nDelta : 0, bHorizontal ? 0 : nDelta, nullptr, nullptr);
    // Stored before the repaint below, which paints at the new position.
    *pnPos = nNew;

    // Small images repaint the exposed strip at once; larger ones would cost
    // bitmap evictions per step, so they wait for the normal paint cycle.
    if (view->wTileCacheMax >= view->wTileCount)
        UpdateWindow(view->hWnd);

    if (IsWindowEnabled(hControl))
        SetScrollPos(hControl, SB_CTL, nNew, TRUE);
}

void DEHScroll(WPARAM wParam, LPARAM lParam, DEViewState* view)
{
    const SHORT nNew =
        DENewScrollPos(wParam, lParam, view->nScrollX, view->nHScrollMax, view->nClientWidth, view->wScale);
    DEApplyScrollPos(view, nNew, &view->nScrollX, view->hHorzScroll, TRUE);
}

void DEVScroll(WPARAM wParam, LPARAM lParam, DEViewState* view)
{
    const SHORT nNew =
        DENewScrollPos(wParam, lParam, view->nScrollY, view->nVScrollMax, view->nClientHeight, view->wScale);
    DEApplyScrollPos(view, nNew, &view->nScrollY, view->hVertScroll, FALSE);
}

// One axis's maximum from the display and client extents (16-bit arithmetic,
// read as signed), the position limited to it, and the thumb set to match
// when the control is enabled.
static void DELimitScrollPos(WORD wDisplay, SHORT nClient, SHORT* pnMax, SHORT* pnPos, HWND hControl)
{
    *pnMax = static_cast<SHORT>(static_cast<WORD>(wDisplay - static_cast<WORD>(nClient)));
    if (*pnMax > 0) {
        if (*pnPos > *pnMax)
            *pnPos = *pnMax;
    } else {
        *pnMax = 0;
        *pnPos = 0;
    }
    if (IsWindowEnabled(hControl))
        SetScrollPos(hControl, SB_CTL, *pnPos, TRUE);
}

// A control is enabled exactly when its axis can scroll; its range follows.
static void DESetUpScrollControl(SHORT nMax, HWND hControl)
{
    if (nMax > 0) {
        EnableWindow(hControl, TRUE);
        if (IsWindowEnabled(hControl))
            SetScrollRange(hControl, SB_CTL, 0, nMax, TRUE);
    } else {
        EnableWindow(hControl, FALSE);
    }
}

void DEUpdateScrollBars(DEViewState* view)
{
    // Thumbs first, on the controls as they are enabled now; ranges after.
    DELimitScrollPos(view->wDisplayHeight, view->nClientHeight, &view->nVScrollMax, &view->nScrollY,
                     view->hVertScroll);
    DELimitScrollPos(view->wDisplayWidth, view->nClientWidth, &view->nHScrollMax, &view->nScrollX,
                     view->hHorzScroll);
    DESetUpScrollControl(view->nVScrollMax, view->hVertScroll);
    DESetUpScrollControl(view->nHScrollMax, view->hHorzScroll);
}
