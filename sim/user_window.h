// USER's window record and the operations that the parts of USER share
// (internal to sim/user*.cpp). None of these is traced.
#pragma once

#include <memory>
#include <vector>

#include "sim/core.h"
#include "sim/surface.h"

namespace sim {

// A BeginPaint not yet ended: its DC and the clip mask that the DC reads
// until FreeWindowDc (held by pointer so its address never moves).
struct PaintInProgress {
    HDC hdc;
    std::unique_ptr<std::vector<bool>> clip;
};

struct Window : Object {
    Window() : Object(Kind::Window) {}

    bool isScrollBar = false;
    bool horizontal = false;  // scroll bars only
    WNDPROC proc = nullptr;
    COLORREF background = 0;
    HWND parent = nullptr;
    bool enabled = true;
    bool iconic = false;
    LONG_PTR userData = 0;

    Surface surface;
    std::vector<bool> update;  // row-major over the client
    bool erasePending = false;
    std::vector<PaintInProgress> paints;

    // Scroll-bar controls.
    int scrollMin = 0;
    int scrollMax = 0;
    int scrollPos = 0;
    // The mouse on a scroll-bar control (ScrollBarMouse): whether the left
    // button is down on it, and while its thumb is dragged, the position the
    // thumb stands for and where in the thumb the button went down.
    bool buttonDown = false;
    bool tracking = false;
    int trackPos = 0;
    int trackGrip = 0;

    RECT Client() const { return RECT{0, 0, surface.width, surface.height}; }
};

// The window behind a handle, or null (nothing recorded).
Window* LookupWindow(HWND hwnd);
// The same, recording a bad handle against `function` when there is none.
Window* CheckWindow(const char* function, HWND hwnd);

// Adds rc (clipped to the client) to the update region.
void Invalidate(Window& w, const RECT& rc, bool erase);
// Removes rc from the update region.
void Validate(Window& w, const RECT& rc);
// The bounds of the update region; all zero when it is empty.
RECT UpdateBoundsOf(const Window& w);

// A scroll-bar control draws itself anew into its surface (its range,
// position, enabled state or size changed).
void RedrawScrollBar(Window& bar);
// Its parts as they stand (the thumb where a drag holds it).
ScrollBarParts PartsOf(const Window& bar);
// The position a thumb starting `thumbStart` pixels along the bar stands
// for, held within the range.
int PositionForThumbAt(const Window& bar, int thumbStart);

}  // namespace sim
