// Scrolling the view and keeping the two scroll-bar controls in step.
//
// Both axes follow the same rules; the handlers differ only in which
// position, maximum, client extent and control they hand to the shared steps.
#include "display/scroll.h"

#include "engine/axis.h"

namespace {

// One axis as the shared steps see it: its position and maximum fields,
// widened by the axis's length (engine/axis.h), its client extent and control.
struct DEAXIS {
    SHORT* pnPos;
    SHORT* pnMax;
    WORD wNatural;  // the image's extent on the axis: how its positions are read
    WORD wDisplay;  // the scroll extent
    SHORT nClient;
    HWND hControl;
    BOOL bHorizontal;
};

DEAXIS DEHorzAxis(DEViewState* view)
{
    return DEAXIS{&view->nScrollX, &view->nHScrollMax, view->wNaturalWidth, view->wDisplayWidth,
                  view->nClientWidth, view->hHorzScroll, TRUE};
}

DEAXIS DEVertAxis(DEViewState* view)
{
    return DEAXIS{&view->nScrollY, &view->nVScrollMax, view->wNaturalHeight, view->wDisplayHeight,
                  view->nClientHeight, view->hVertScroll, FALSE};
}

LONG DEAxisPosition(const DEAXIS& axis) { return DEAxisPos(*axis.pnPos, axis.wNatural); }
// The maximum follows the scroll extent it was computed from.
LONG DEAxisMaximum(const DEAXIS& axis) { return DEAxisPos(*axis.pnMax, axis.wDisplay); }

// The position a scroll code asks for on one axis. Worked in 32 bits so that
// P + L or P - C cannot wrap; every result lies between the axis's bounds or
// is the thumb's own 16-bit value, so it fits the 16-bit field again.
LONG DENewScrollPos(WPARAM wParam, LPARAM lParam, const DEAXIS& axis, WORD wScale)
{
    const LONG nPos = DEAxisPosition(axis);
    const LONG nMax = DEAxisMaximum(axis);
    LONG nStep;
    BOOL bForward;
    switch (LOWORD(wParam)) {
    case SB_LINEUP: nStep = 10 * static_cast<LONG>(wScale); bForward = FALSE; break;
    case SB_LINEDOWN: nStep = 10 * static_cast<LONG>(wScale); bForward = TRUE; break;
    case SB_PAGEUP: nStep = axis.nClient; bForward = FALSE; break;  // a whole page, no overlap
    case SB_PAGEDOWN: nStep = axis.nClient; bForward = TRUE; break;
    case SB_THUMBPOSITION:
        // The thumb's word as it comes: no limit at 0 or at the maximum.
        return DEAxisPos(static_cast<SHORT>(LOWORD(lParam)), axis.wNatural);
    default:
        // SB_THUMBTRACK and the rest: the view moves only when the thumb is released.
        return nPos;
    }
    if (bForward)
        return nPos + nStep < nMax ? nPos + nStep : nMax;
    return nPos - nStep > 0 ? nPos - nStep : 0;
}

// Moves the window contents to the new position on one axis and repaints.
void DEApplyScrollPos(DEViewState* view, LONG nNew, const DEAXIS& axis)
{
    const LONG nOld = DEAxisPosition(axis);
    if (nNew == nOld)
        return;

    const int nDelta = nOld - nNew;
    ScrollWindow(view->hWnd, axis.bHorizontal ? nDelta : 0, axis.bHorizontal ? 0 : nDelta, nullptr, nullptr);
    // Stored before the repaint below, which paints at the new position.
    *axis.pnPos = static_cast<SHORT>(nNew);

    // Small images repaint the exposed strip at once; larger ones would cost
    // bitmap evictions per step, so they wait for the normal paint cycle.
    if (view->wTileCacheMax >= view->wTileCount)
        UpdateWindow(view->hWnd);

    if (IsWindowEnabled(axis.hControl))
        SetScrollPos(axis.hControl, SB_CTL, nNew, TRUE);
}

void DEScrollAxis(WPARAM wParam, LPARAM lParam, DEViewState* view, const DEAXIS& axis)
{
    DEApplyScrollPos(view, DENewScrollPos(wParam, lParam, axis, view->wScale), axis);
}

// One axis's maximum from the display and client extents, the position
// limited to it, and the thumb set to match when the control is enabled.
// Up to 32,767 the maximum is the 16-bit difference read as signed; on a
// longer axis the difference in 32 bits, which a real client keeps positive.
void DELimitScrollPos(const DEAXIS& axis)
{
    LONG nMax;
    if (axis.wDisplay > DE_SIGNED_AXIS_MAX) {
        nMax = LONG{axis.wDisplay} - axis.nClient;
        nMax = nMax < 0 ? 0 : (nMax > 0xFFFF ? 0xFFFF : nMax);
    } else {
        nMax = static_cast<SHORT>(static_cast<WORD>(axis.wDisplay - static_cast<WORD>(axis.nClient)));
    }
    LONG nPos = DEAxisPosition(axis);
    if (nMax > 0) {
        if (nPos > nMax)
            nPos = nMax;
    } else {
        nMax = 0;
        nPos = 0;
    }
    *axis.pnMax = static_cast<SHORT>(nMax);
    *axis.pnPos = static_cast<SHORT>(nPos);
    if (IsWindowEnabled(axis.hControl))
        SetScrollPos(axis.hControl, SB_CTL, nPos, TRUE);
}

// A control is enabled exactly when its axis can scroll; its range follows.
void DESetUpScrollControl(const DEAXIS& axis)
{
    const LONG nMax = DEAxisMaximum(axis);
    if (nMax > 0) {
        EnableWindow(axis.hControl, TRUE);
        if (IsWindowEnabled(axis.hControl))
            SetScrollRange(axis.hControl, SB_CTL, 0, nMax, TRUE);
    } else {
        EnableWindow(axis.hControl, FALSE);
    }
}

}  // namespace

void DEHScroll(WPARAM wParam, LPARAM lParam, DEViewState* view) { DEScrollAxis(wParam, lParam, view, DEHorzAxis(view)); }

void DEVScroll(WPARAM wParam, LPARAM lParam, DEViewState* view) { DEScrollAxis(wParam, lParam, view, DEVertAxis(view)); }

void DEUpdateScrollBars(DEViewState* view)
{
    // Thumbs first, on the controls as they are enabled now; ranges after.
    const DEAXIS vert = DEVertAxis(view);
    const DEAXIS horz = DEHorzAxis(view);
    DELimitScrollPos(vert);
    DELimitScrollPos(horz);
    DESetUpScrollControl(vert);
    DESetUpScrollControl(horz);
}
