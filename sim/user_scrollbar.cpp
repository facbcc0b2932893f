// USER: scroll-bar controls (SB_CTL only) and the notifications a user's
// action on one sends to its parent.
//
// Range and position follow what Win32 (as Wine implements it) does: a range
// whose minimum is above its maximum, or that spans 2^31 or more, becomes
// 0..0; the position is always held within the range, both when the range
// changes and when SetScrollPos asks for a position outside it.
#include <algorithm>
#include <string>
#include <utility>

#include "sim/user_window.h"

namespace sim {
namespace {

// The control behind hwnd for a call with nBar, or null (recorded).
Window* CheckControl(const char* function, HWND hwnd, int nBar) {
    Window* w = CheckWindow(function, hwnd);
    if (!w) return nullptr;
    if (!w->isScrollBar || nBar != SB_CTL) {
        RecordMisuse(std::string(function) + ": only SB_CTL on a scroll-bar control is simulated (window " +
                     Hex(hwnd.value) + ", bar " + std::to_string(nBar) + ")");
        SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return w;
}

int Clamp(const Window& w, int pos) { return std::clamp(pos, w.scrollMin, w.scrollMax); }

}  // namespace

ScrollBarState ScrollBar(HWND hwnd) {
    Window* w = LookupWindow(hwnd);
    if (!w || !w->isScrollBar) {
        RecordBadHandle("ScrollBar", hwnd.value, ERROR_INVALID_WINDOW_HANDLE);
        return ScrollBarState{false, 0, 0, 0};
    }
    return ScrollBarState{w->enabled, w->scrollMin, w->scrollMax, w->scrollPos};
}

LRESULT NotifyScroll(HWND scrollBar, int code, int pos) {
    Window* bar = LookupWindow(scrollBar);
    Window* parent = bar && bar->isScrollBar ? LookupWindow(bar->parent) : nullptr;
    if (!parent) {
        RecordMisuse("NotifyScroll: " + Hex(scrollBar.value) + " is no scroll-bar control with a parent window");
        return 0;
    }
    if (!parent->proc) return 0;
    return parent->proc(bar->parent, bar->horizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, pos),
                        static_cast<LPARAM>(scrollBar.value));
}

}  // namespace sim

using sim::ArgList;
using sim::Traced;

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    sim::Window* w = sim::CheckControl("SetScrollRange", hWnd, nBar);
    if (w) {
        const auto span = static_cast<std::int64_t>(nMaxPos) - nMinPos;
        if (span < 0 || span >= (std::int64_t{1} << 31)) {
            sim::RecordMisuse("SetScrollRange: invalid range " + std::to_string(nMinPos) + ".." +
                              std::to_string(nMaxPos) + " becomes 0..0");
            nMinPos = nMaxPos = 0;
        }
        w->scrollMin = nMinPos;
        w->scrollMax = nMaxPos;
        w->scrollPos = sim::Clamp(*w, w->scrollPos);
        if (bRedraw) sim::RedrawScrollBar(*w);
    }
    return Traced("SetScrollRange", ArgList(hWnd, nBar, nMinPos, nMaxPos, bRedraw), w != nullptr);
}

BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos) {
    sim::Window* w = sim::CheckControl("GetScrollRange", hWnd, nBar);
    if (lpMinPos) *lpMinPos = w ? w->scrollMin : 0;
    if (lpMaxPos) *lpMaxPos = w ? w->scrollMax : 0;
    return Traced("GetScrollRange", ArgList(hWnd, nBar, lpMinPos, lpMaxPos), w != nullptr);
}

// Returns the previous position (0 on failure).
int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
    sim::Window* w = sim::CheckControl("SetScrollPos", hWnd, nBar);
    int previous = 0;
    if (w) {
        previous = std::exchange(w->scrollPos, sim::Clamp(*w, nPos));
        if (bRedraw) sim::RedrawScrollBar(*w);
    }
    return static_cast<int>(Traced("SetScrollPos", ArgList(hWnd, nBar, nPos, bRedraw), previous));
}

int WINAPI GetScrollPos(HWND hWnd, int nBar) {
    sim::Window* w = sim::CheckControl("GetScrollPos", hWnd, nBar);
    return static_cast<int>(Traced("GetScrollPos", ArgList(hWnd, nBar), w ? w->scrollPos : 0));
}
