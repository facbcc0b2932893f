// USER: windows, their life, their properties and synchronous messages.
#include <algorithm>
#include <string>
#include <utility>

#include "sim/user_window.h"

namespace sim {
namespace {

LRESULT defWindowProcResult = 0;

struct ResetHook {
    ResetHook() {
        OnReset([] { defWindowProcResult = 0; });
    }
} resetHook;

// A row-major grid of oldW x oldH resized to newW x newH, keeping the
// top-left elements where they were; new places take fill.
template <class T>
void ResizeGrid(std::vector<T>& grid, int oldW, int oldH, int newW, int newH, T fill) {
    std::vector<T> out(static_cast<std::size_t>(newW) * static_cast<std::size_t>(newH), fill);
    for (int y = 0; y < std::min(oldH, newH); ++y)
        for (int x = 0; x < std::min(oldW, newW); ++x)
            out[static_cast<std::size_t>(y) * newW + x] = grid[static_cast<std::size_t>(y) * oldW + x];
    grid = std::move(out);
}

}  // namespace

Window* LookupWindow(HWND hwnd) { return FindAs<Window>(hwnd.value, Kind::Window); }

Window* CheckWindow(const char* function, HWND hwnd) {
    Window* w = LookupWindow(hwnd);
    // Win32 reports a bad window handle with its own code.
    if (!w) RecordBadHandle(function, hwnd.value, ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

Surface* WindowSurface(HWND hwnd) {
    Window* w = LookupWindow(hwnd);
    return w ? &w->surface : nullptr;
}

HWND CreateWindow(const WindowDesc& desc) {
    auto w = std::make_unique<Window>();
    w->proc = desc.wndProc;
    w->background = desc.background;
    w->parent = desc.parent;
    w->surface.format = ScreenFormat();
    int width = std::max(desc.clientWidth, 0);
    int height = std::max(desc.clientHeight, 0);
    w->surface.Resize(width, height, ScreenPixel(desc.background));
    w->update.assign(w->surface.px.size(), false);
    Window& ref = *w;
    HWND hwnd(Register(std::move(w)));
    Invalidate(ref, ref.Client(), true);
    return hwnd;
}

HWND CreateScrollBar(HWND parent, bool horizontal) {
    if (!LookupWindow(parent)) RecordBadHandle("CreateScrollBar", parent.value, ERROR_INVALID_WINDOW_HANDLE);
    auto w = std::make_unique<Window>();
    w->isScrollBar = true;
    w->horizontal = horizontal;
    w->parent = parent;
    w->surface.format = ScreenFormat();
    return HWND(Register(std::move(w)));
}

void ResizeClient(HWND hwnd, int width, int height) {
    Window* w = CheckWindow("ResizeClient", hwnd);
    if (!w) return;
    width = std::max(width, 0);
    height = std::max(height, 0);
    Surface& s = w->surface;
    const int oldW = s.width, oldH = s.height;

    ResizeGrid(s.px, oldW, oldH, width, height, ScreenPixel(w->background));
    s.width = width;
    s.height = height;
    ResizeGrid(w->update, oldW, oldH, width, height, false);
    // A paint in progress keeps drawing through its clip, which must match the client.
    for (PaintInProgress& p : w->paints) ResizeGrid(*p.clip, oldW, oldH, width, height, false);

    // The new parts: right of the old width, and below the old height.
    Invalidate(*w, RECT{oldW, 0, width, height}, true);
    Invalidate(*w, RECT{0, oldH, width, height}, true);
    // A control paints itself whole at its new size.
    if (w->isScrollBar) RedrawScrollBar(*w);
}

void SetIconic(HWND hwnd, bool iconic) {
    if (Window* w = CheckWindow("SetIconic", hwnd)) w->iconic = iconic;
}

void SetDefWindowProcResult(LRESULT result) { defWindowProcResult = result; }

}  // namespace sim

using sim::ArgList;
using sim::Traced;

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Nothing is done on the window's behalf: the host erases through BeginPaint.
    return Traced("DefWindowProcA", ArgList(hWnd, Msg, static_cast<std::int64_t>(wParam), lParam),
                  sim::defWindowProcResult);
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto call = sim::TraceOpen("SendMessageA", ArgList(hWnd, Msg, static_cast<std::int64_t>(wParam), lParam));
    sim::Window* w = sim::CheckWindow("SendMessageA", hWnd);
    // Scroll-bar controls have no procedure of their own here.
    LRESULT result = (w && w->proc) ? w->proc(hWnd, Msg, wParam, lParam) : 0;
    return sim::TraceClose(call, result);
}

BOOL WINAPI IsWindow(HWND hWnd) { return Traced("IsWindow", ArgList(hWnd), sim::LookupWindow(hWnd) != nullptr); }

namespace {

// Children go first, as in Win32.
void Destroy(sim::Window& w) {
    std::vector<HWND> children;
    for (sim::Object* o : sim::AllObjects())
        if (o->kind == sim::Kind::Window && static_cast<sim::Window*>(o)->parent == HWND(w.handle))
            children.push_back(HWND(o->handle));
    for (HWND child : children)
        if (sim::Window* c = sim::LookupWindow(child)) Destroy(*c);
    for (sim::PaintInProgress& p : w.paints) {
        sim::RecordMisuse("DestroyWindow: window destroyed between BeginPaint and EndPaint");
        sim::FreeWindowDc(p.hdc);
    }
    sim::Unregister(w.handle);
}

}  // namespace

BOOL WINAPI DestroyWindow(HWND hWnd) {
    sim::Window* w = sim::CheckWindow("DestroyWindow", hWnd);
    if (w) Destroy(*w);
    return Traced("DestroyWindow", ArgList(hWnd), w != nullptr);
}

HWND WINAPI GetParent(HWND hWnd) {
    sim::Window* w = sim::CheckWindow("GetParent", hWnd);
    HWND parent = w ? w->parent : nullptr;
    Traced("GetParent", ArgList(hWnd), parent.value);
    return parent;
}

BOOL WINAPI IsIconic(HWND hWnd) {
    sim::Window* w = sim::CheckWindow("IsIconic", hWnd);
    return Traced("IsIconic", ArgList(hWnd), w && w->iconic);
}

// Returns whether the window was disabled before.
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    sim::Window* w = sim::CheckWindow("EnableWindow", hWnd);
    BOOL wasDisabled = FALSE;
    if (w) {
        wasDisabled = !w->enabled;
        w->enabled = bEnable != FALSE;
        // A control shows whether it is enabled, and a disabled one lets go of the mouse.
        if (w->isScrollBar && wasDisabled == w->enabled) {
            if (!w->enabled) w->buttonDown = w->tracking = false;
            sim::RedrawScrollBar(*w);
        }
    }
    return Traced("EnableWindow", ArgList(hWnd, bEnable), wasDisabled);
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    sim::Window* w = sim::CheckWindow("IsWindowEnabled", hWnd);
    return Traced("IsWindowEnabled", ArgList(hWnd), w && w->enabled);
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    sim::Window* w = sim::CheckWindow("GetClientRect", hWnd);
    bool ok = w && lpRect;
    if (w && !lpRect) {
        sim::RecordMisuse("GetClientRect: null rectangle");
        sim::SetError(ERROR_INVALID_PARAMETER);
    }
    if (ok) *lpRect = w->Client();
    return Traced("GetClientRect", ArgList(hWnd, lpRect), ok);
}

namespace {

// Only GWLP_USERDATA is kept; other indices fail as an unknown index does in Win32.
LONG_PTR* WindowLong(const char* function, HWND hWnd, int nIndex) {
    sim::Window* w = sim::CheckWindow(function, hWnd);
    if (!w) return nullptr;
    if (nIndex != GWLP_USERDATA) {
        sim::RecordMisuse(std::string(function) + ": index " + std::to_string(nIndex) + " is not simulated");
        sim::SetError(ERROR_INVALID_INDEX);
        return nullptr;
    }
    return &w->userData;
}

}  // namespace

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
    LONG_PTR* slot = WindowLong("GetWindowLongPtrA", hWnd, nIndex);
    return Traced("GetWindowLongPtrA", ArgList(hWnd, nIndex), slot ? *slot : 0);
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    LONG_PTR* slot = WindowLong("SetWindowLongPtrA", hWnd, nIndex);
    LONG_PTR previous = 0;
    if (slot) previous = std::exchange(*slot, dwNewLong);
    return Traced("SetWindowLongPtrA", ArgList(hWnd, nIndex, dwNewLong), previous);
}
