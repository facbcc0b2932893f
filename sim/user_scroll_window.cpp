// USER: ScrollWindow, which moves a window's contents and its update region.
#include <algorithm>

#include "sim/user_window.h"

namespace sim {
namespace {

// Moves every element of a w x h grid by (dx, dy); places whose source lies
// outside keep their value.
template <class Grid>
void Shift(Grid& grid, int w, int h, int dx, int dy) {
    Grid old = grid;
    for (int y = 0; y < h; ++y) {
        const int sy = y - dy;
        if (sy < 0 || sy >= h) continue;
        for (int x = 0; x < w; ++x) {
            const int sx = x - dx;
            if (sx < 0 || sx >= w) continue;
            grid[static_cast<std::size_t>(y) * w + x] = old[static_cast<std::size_t>(sy) * w + sx];
        }
    }
}

void Scroll(Window& win, int dx, int dy) {
    Surface& s = win.surface;
    const int w = s.width, h = s.height;
    // A shift of the client's size or more uncovers everything; limiting it
    // keeps the arithmetic below in range for any amount.
    dx = std::clamp(dx, -w, w);
    dy = std::clamp(dy, -h, h);
    // The update region moves with the contents: what was invalid is still
    // invalid where it now shows, and what moved out of the client is gone.
    Shift(s.px, w, h, dx, dy);
    Shift(win.update, w, h, dx, dy);
    // The strips that nothing moved into (where both grids kept their old
    // values): columns on the side the contents left, rows likewise.
    const RECT columns = dx >= 0 ? RECT{0, 0, dx, h} : RECT{w + dx, 0, w, h};
    const RECT rows = dy >= 0 ? RECT{0, 0, w, dy} : RECT{0, h + dy, w, h};
    Invalidate(win, columns, true);
    Invalidate(win, rows, true);
}

}  // namespace
}  // namespace sim

// Only the whole client scrolls here (lpRect and lpClipRect null, as the
// engine calls it): the contents move by (XAmount, YAmount), the invalid area
// moves with them (Win32 offsets it when lpRect is null), and the uncovered
// strip is invalidated with erase; its pixels stay as they were.
BOOL WINAPI ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect) {
    sim::Window* w = sim::CheckWindow("ScrollWindow", hWnd);
    bool ok = w != nullptr;
    if (w && (lpRect || lpClipRect)) {
        sim::RecordMisuse("ScrollWindow: scrolling part of the client (lpRect, lpClipRect) is not simulated");
        sim::SetError(ERROR_INVALID_PARAMETER);
        ok = false;
    }
    if (ok) sim::Scroll(*w, XAmount, YAmount);
    return sim::Traced("ScrollWindow",
                       sim::ArgList(hWnd, XAmount, YAmount, sim::ArgRect(lpRect), sim::ArgRect(lpClipRect)), ok);
}
