// Keyboard scrolling, the scroll messages and the view's palette on focus
// and on palette changes.
#include "display/scroll.h"
#include "engine/dispatch_handlers.h"

namespace {

// Where the position sent with a scroll message comes from.
enum DEKEYPOS : BYTE { DEKP_ZERO, DEKP_HMAX, DEKP_VMAX };

struct DEKEYSTEP {
    UINT uMsg;       // 0: no such step
    WORD wCode;      // the scroll code, sent as wParam
    DEKEYPOS ePos;   // what goes into lParam
};

struct DEKEYROW {
    DWORD dwKey;     // the virtual-key code, compared as a whole
    DEKEYSTEP aSteps[2];
};

// Each navigation key is sent to the view window as one or two scroll
// messages, which come back into DEProc through the host's window procedure.
const DEKEYROW kKeyTable[] = {
    {VK_PRIOR, {{WM_VSCROLL, SB_PAGEUP, DEKP_ZERO}, {0, 0, DEKP_ZERO}}},
    {VK_NEXT, {{WM_VSCROLL, SB_PAGEDOWN, DEKP_ZERO}, {0, 0, DEKP_ZERO}}},
    // The bottom right corner: both maxima, each read when its message is sent.
    {VK_END, {{WM_HSCROLL, SB_THUMBPOSITION, DEKP_HMAX}, {WM_VSCROLL, SB_THUMBPOSITION, DEKP_VMAX}}},
    // The top left corner.
    {VK_HOME, {{WM_HSCROLL, SB_THUMBPOSITION, DEKP_ZERO}, {WM_VSCROLL, SB_THUMBPOSITION, DEKP_ZERO}}},
    {VK_LEFT, {{WM_HSCROLL, SB_LINEUP, DEKP_ZERO}, {0, 0, DEKP_ZERO}}},
    {VK_UP, {{WM_VSCROLL, SB_LINEUP, DEKP_ZERO}, {0, 0, DEKP_ZERO}}},
    {VK_RIGHT, {{WM_HSCROLL, SB_LINEDOWN, DEKP_ZERO}, {0, 0, DEKP_ZERO}}},
    {VK_DOWN, {{WM_VSCROLL, SB_LINEDOWN, DEKP_ZERO}, {0, 0, DEKP_ZERO}}},
};

LPARAM DEKeyPosition(const DEViewState* view, DEKEYPOS ePos) {
    // The maxima travel zero-extended, as SB_THUMBPOSITION's low word.
    switch (ePos) {
    case DEKP_HMAX: return static_cast<LPARAM>(static_cast<WORD>(view->nHScrollMax));
    case DEKP_VMAX: return static_cast<LPARAM>(static_cast<WORD>(view->nVScrollMax));
    default: return 0;
    }
}

}  // namespace

LRESULT DEOnKeyDown(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    for (const DEKEYROW& row : kKeyTable) {
        if (row.dwKey != static_cast<DWORD>(wParam)) continue;
        for (const DEKEYSTEP& step : row.aSteps) {
            if (step.uMsg == 0) break;
            // The view may change during the send; read the position just before it.
            SendMessageA(view->hWnd, step.uMsg, step.wCode, DEKeyPosition(view, step.ePos));
        }
        return 0;
    }
    return DEPassOn(view, uMsg, wParam, lParam);
}

LRESULT DEOnScroll(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!(view->dwFlags & DEF_READY)) return 0;
    if (uMsg == WM_HSCROLL) {
        DEHScroll(wParam, lParam, view);
    } else {
        DEVScroll(wParam, lParam, view);
    }
    return 0;
}

LRESULT DEOnSetFocus(DEViewState* view, UINT, WPARAM, LPARAM) {
    if (!view->hPalette || IsIconic(view->hWnd)) return 0;
    HDC hdc = GetDC(view->hWnd);
    if (!hdc) return 0;
    // In the background, and the replaced palette is not put back.
    SelectPalette(hdc, view->hPalette, TRUE);
    RealizePalette(hdc);
    ReleaseDC(view->hWnd, hdc);
    return 0;
}

LRESULT DEOnPaletteMessage(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The view's own realization caused this change: nothing to answer.
    if (uMsg == WM_PALETTECHANGED && DEWindowFromParam(wParam) == view->hWnd) {
        return DEPassOn(view, uMsg, wParam, lParam);
    }
    if (!(view->dwFlags & DEF_READY) || !view->hPalette) return 0;
    HDC hdc = GetDC(view->hWnd);
    if (!hdc) return 0;
    const BOOL bBackground = uMsg == WM_PALETTECHANGED ? TRUE : FALSE;
    HPALETTE hOld = SelectPalette(hdc, view->hPalette, bBackground);
    const UINT uRealized = RealizePalette(hdc);
    // A failed realization changed nothing; its error value is no count.
    const WORD wChanged = uRealized == GDI_ERROR ? 0 : static_cast<WORD>(uRealized);
    if (hOld) SelectPalette(hdc, hOld, TRUE);
    ReleaseDC(view->hWnd, hdc);
    if (wChanged != 0) InvalidateRect(view->hWnd, nullptr, TRUE);
    return wChanged;
}
