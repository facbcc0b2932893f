// USER: a scroll-bar control working the left mouse button, as a user's
// clicks and drags reach it. What it sends its parent follows Win32's
// notifications: one request when the button goes down on an arrow or the
// trough, the thumb's drag as SB_THUMBTRACK and then SB_THUMBPOSITION, and
// SB_ENDSCROLL when the button comes up.
#include "sim/user_window.h"

namespace sim {
namespace {

bool Inside(const RECT& rc, int x, int y) { return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom; }

void ButtonDown(HWND hwnd, Window& bar, int x, int y) {
    if (bar.buttonDown || !Inside(bar.Client(), x, y)) return;
    bar.buttonDown = true;
    const ScrollBarParts parts = PartsOf(bar);
    if (Inside(parts.lineUp, x, y)) {
        NotifyScroll(hwnd, SB_LINEUP, 0);
    } else if (Inside(parts.lineDown, x, y)) {
        NotifyScroll(hwnd, SB_LINEDOWN, 0);
    } else if (Inside(parts.thumb, x, y)) {
        // The drag holds the thumb where the button took it, at the position it shows.
        bar.tracking = true;
        bar.trackPos = bar.scrollPos;
        bar.trackGrip = bar.horizontal ? x - parts.thumb.left : y - parts.thumb.top;
    } else if (Inside(parts.pageUp, x, y)) {
        NotifyScroll(hwnd, SB_PAGEUP, 0);
    } else {
        NotifyScroll(hwnd, SB_PAGEDOWN, 0);
    }
}

void Drag(HWND hwnd, Window& bar, int x, int y) {
    if (!bar.tracking) return;
    const int pos = PositionForThumbAt(bar, (bar.horizontal ? x : y) - bar.trackGrip);
    if (pos == bar.trackPos) return;
    bar.trackPos = pos;
    RedrawScrollBar(bar);
    NotifyScroll(hwnd, SB_THUMBTRACK, pos);
}

void ButtonUp(HWND hwnd, Window& bar) {
    if (!bar.buttonDown) return;
    bar.buttonDown = false;
    if (bar.tracking) {
        // The thumb goes back to the control's position unless the parent sets the new one.
        bar.tracking = false;
        RedrawScrollBar(bar);
        NotifyScroll(hwnd, SB_THUMBPOSITION, bar.trackPos);
    }
    NotifyScroll(hwnd, SB_ENDSCROLL, 0);
}

}  // namespace

void ScrollBarMouse(HWND scrollBar, MouseAction action, int x, int y) {
    Window* bar = LookupWindow(scrollBar);
    if (!bar || !bar->isScrollBar) {
        RecordBadHandle("ScrollBarMouse", scrollBar.value, ERROR_INVALID_WINDOW_HANDLE);
        return;
    }
    if (!bar->enabled) return;
    switch (action) {
    case MouseAction::Down: ButtonDown(scrollBar, *bar, x, y); break;
    case MouseAction::Move: Drag(scrollBar, *bar, x, y); break;
    case MouseAction::Up: ButtonUp(scrollBar, *bar); break;
    }
}

}  // namespace sim
