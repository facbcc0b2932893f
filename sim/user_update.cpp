// USER: the update region of a window and the paint that UpdateWindow sends.
#include <algorithm>
#include <iterator>

#include "sim/user_rect.h"
#include "sim/user_window.h"

namespace sim {
namespace {

// Clipping to the client first keeps the row arithmetic inside the grid for a rectangle that
// reaches past it. In a client 10 wide and at least 3 high, {8, 2, 20, 3} is cut to columns 8 and
// 9 of row 2, so elements 28 and 29 change.
void SetBits(Window& w, const RECT& rc, bool value) {
    RECT r = Intersection(rc, w.Client());
    for (LONG y = r.top; y < r.bottom; ++y) {
        auto row = w.update.begin() + static_cast<std::ptrdiff_t>(y) * w.surface.width;
        std::fill(row + r.left, row + r.right, value);  // word-wide on vector<bool>
    }
}

}  // namespace

void Invalidate(Window& w, const RECT& rc, bool erase) {
    // Leaving here keeps erasePending as it was when nothing becomes invalid, as for the
    // zero-width strip that a purely vertical scroll passes in.
    if (Empty(Intersection(rc, w.Client()))) return;
    SetBits(w, rc, true);
    // A request to erase sticks: a later call without it does not withdraw it.
    if (erase) w.erasePending = true;
}

void Validate(Window& w, const RECT& rc) {
    SetBits(w, rc, false);
    // Nothing left to paint means nothing left to erase.
    if (Empty(UpdateBoundsOf(w))) w.erasePending = false;
}

RECT UpdateBoundsOf(const Window& w) {
    const int width = w.surface.width, height = w.surface.height;
    LONG left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y) {
        auto row = w.update.begin() + static_cast<std::ptrdiff_t>(y) * width;
        auto first = std::find(row, row + width, true);
        if (first == row + width) continue;
        // The backward search stops at the first hit at the latest, so it always finds an element,
        // and base() lies one past it, which suits an exclusive right edge. With columns 2 and 5
        // set, left becomes 2 and right 6.
        auto last = std::find(std::make_reverse_iterator(row + width), std::make_reverse_iterator(first), true);
        left = std::min<LONG>(left, static_cast<LONG>(first - row));
        right = std::max<LONG>(right, static_cast<LONG>(last.base() - row));
        top = std::min<LONG>(top, y);
        bottom = y + 1;
    }
    // With no element set, left is still the width and right still 0, so the test fails.
    return right > left ? RECT{left, top, right, bottom} : RECT{0, 0, 0, 0};
}

std::vector<bool> UpdateRegion(HWND hwnd) {
    Window* w = CheckWindow("UpdateRegion", hwnd);
    return w ? w->update : std::vector<bool>{};
}

RECT UpdateBounds(HWND hwnd) {
    Window* w = CheckWindow("UpdateBounds", hwnd);
    return w ? UpdateBoundsOf(*w) : RECT{0, 0, 0, 0};
}

}  // namespace sim

using sim::ArgList;
using sim::ArgRect;
using sim::Traced;

// A null rectangle means the whole client area.
BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    sim::Window* w = sim::CheckWindow("InvalidateRect", hWnd);
    if (w) sim::Invalidate(*w, lpRect ? *lpRect : w->Client(), bErase != FALSE);
    return Traced("InvalidateRect", ArgList(hWnd, ArgRect(lpRect), bErase), w != nullptr);
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    sim::Window* w = sim::CheckWindow("ValidateRect", hWnd);
    if (w) sim::Validate(*w, lpRect ? *lpRect : w->Client());
    return Traced("ValidateRect", ArgList(hWnd, ArgRect(lpRect)), w != nullptr);
}

// With bErase, a pending erase is done now (as BeginPaint would do it).
BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    sim::Window* w = sim::CheckWindow("GetUpdateRect", hWnd);
    RECT bounds = w ? sim::UpdateBoundsOf(*w) : RECT{0, 0, 0, 0};
    if (lpRect) *lpRect = bounds;
    bool nonEmpty = !sim::Empty(bounds);
    // The bounds can take in valid pixels between invalid ones, so the update grid goes along with
    // them. The region itself stays invalid and still calls for a paint.
    if (w && nonEmpty && bErase && w->erasePending) {
        sim::FillSurface(w->surface, bounds, w->background, &w->update);
        w->erasePending = false;
    }
    return Traced("GetUpdateRect", ArgList(hWnd, lpRect, bErase), nonEmpty);
}

// Sends WM_PAINT straight to the window procedure when anything is invalid.
BOOL WINAPI UpdateWindow(HWND hWnd) {
    auto call = sim::TraceOpen("UpdateWindow", ArgList(hWnd));
    sim::Window* w = sim::CheckWindow("UpdateWindow", hWnd);
    if (!w) return sim::TraceClose(call, FALSE);
    // Nothing is validated here: the procedure has to do that, or the next UpdateWindow sends
    // WM_PAINT again. The window is not read after the send, since the handler may destroy it.
    if (w->proc && !sim::Empty(sim::UpdateBoundsOf(*w))) w->proc(hWnd, WM_PAINT, 0, 0);
    return sim::TraceClose(call, TRUE);
}
