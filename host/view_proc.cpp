// The host's window procedure for the view window. Win32 calls only, so that
// a Windows viewer can use it as it is; the call into the engine is each
// host's own (host/engine_call.cpp links the engine in, a Windows host goes
// through the DLL it loaded).
#include "host/host_caller.h"
#include "host/view_host.h"

namespace host {
namespace {

HWND WindowFromParam(LPARAM lParam) {
#ifdef _WIN32
    return reinterpret_cast<HWND>(lParam);
#else
    return HWND(static_cast<std::uint32_t>(lParam));
#endif
}

// A notification from one of the view's scroll-bar controls, as opposed to
// the engine's own requests, whose lParam is a position.
bool FromScrollControl(const DEViewState* view, LPARAM lParam) {
    if (lParam == 0) return false;
    const HWND from = WindowFromParam(lParam);
    return (view->hHorzScroll && from == view->hHorzScroll) || (view->hVertScroll && from == view->hVertScroll);
}

LRESULT PaintView(HWND hwnd, DEViewState* view) {
    PAINTSTRUCT ps;
    // BeginPaint erases the update region with the class's background brush.
    if (!BeginPaint(hwnd, &ps)) return 0;
    // The paint DC is valid only until EndPaint, so the record keeps it no longer.
    const HDC lent = view->hDC;
    view->hDC = ps.hdc;
    CallEngine(DEM_PAINTRECT, 0, reinterpret_cast<LPARAM>(&ps.rcPaint), view);
    view->hDC = lent;
    EndPaint(hwnd, &ps);
    return 0;
}

}  // namespace

LRESULT CALLBACK ViewWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HOST_SCOPE();
    auto* view = reinterpret_cast<DEViewState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Messages before the record is attached (creation) get the default answer.
    if (!view) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT: return PaintView(hwnd, view);
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Win32 puts the thumb position in the high word of wParam; the
        // engine reads it from the low word of lParam.
        if (FromScrollControl(view, lParam))
            return CallEngine(msg, LOWORD(wParam), static_cast<LPARAM>(HIWORD(wParam)), view);
        break;
    default: break;
    }
    // Keys, focus, palette and mouse messages, and everything else: the
    // engine answers or passes them to DefWindowProcA itself.
    return CallEngine(msg, wParam, lParam, view);
}

}  // namespace host
