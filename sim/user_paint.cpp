// USER: the device contexts of a window: BeginPaint/EndPaint and GetDC/ReleaseDC.
// The DCs themselves are GDI's (MakeWindowDc); USER decides their clip.
#include <algorithm>

#include "sim/user_rect.h"
#include "sim/user_window.h"

using sim::ArgList;
using sim::Traced;

// Erases the update region with the class background if an erase is pending
// (what DefWindowProc's WM_ERASEBKGND would do), gives a DC clipped to the
// region, and empties the region. fErase says whether this erase happened;
// the host need not erase again.
HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    sim::Window* w = sim::CheckWindow("BeginPaint", hWnd);
    HDC hdc = nullptr;
    if (w && !lpPaint) {
        sim::RecordMisuse("BeginPaint: null PAINTSTRUCT");
        sim::SetError(ERROR_INVALID_PARAMETER);
    }
    if (w && lpPaint) {
        RECT bounds = sim::UpdateBoundsOf(*w);
        bool erase = w->erasePending;
        if (erase) sim::FillSurface(w->surface, bounds, w->background, &w->update);
        auto clip = std::make_unique<std::vector<bool>>(w->update);
        hdc = sim::MakeWindowDc(hWnd, clip.get());
        if (hdc) {
            *lpPaint = PAINTSTRUCT{};
            lpPaint->hdc = hdc;
            lpPaint->fErase = erase;
            lpPaint->rcPaint = bounds;
            w->paints.push_back(sim::PaintInProgress{hdc, std::move(clip)});
            std::fill(w->update.begin(), w->update.end(), false);
            w->erasePending = false;
        }
    }
    Traced("BeginPaint", ArgList(hWnd, lpPaint), hdc.value);
    return hdc;
}

// Always succeeds, as in Win32; an unmatched EndPaint is recorded.
BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    sim::Window* w = sim::CheckWindow("EndPaint", hWnd);
    if (w) {
        auto it = std::find_if(w->paints.begin(), w->paints.end(), [&](const sim::PaintInProgress& p) {
            return lpPaint && p.hdc == lpPaint->hdc;
        });
        if (it == w->paints.end()) {
            sim::RecordMisuse("EndPaint: no BeginPaint of this window gave that PAINTSTRUCT's DC");
        } else {
            sim::FreeWindowDc(it->hdc);
            w->paints.erase(it);
        }
    }
    return Traced("EndPaint", ArgList(hWnd, lpPaint), TRUE);
}

HDC WINAPI GetDC(HWND hWnd) {
    HDC hdc = nullptr;
    if (!hWnd) {
        sim::RecordMisuse("GetDC: the screen DC (null window) is not simulated");
        sim::SetError(ERROR_INVALID_WINDOW_HANDLE);
    } else if (sim::CheckWindow("GetDC", hWnd) && !sim::ShouldFail(sim::Fn::GetDC)) {
        hdc = sim::MakeWindowDc(hWnd, nullptr);
    }
    Traced("GetDC", ArgList(hWnd), hdc.value);
    return hdc;
}

// 1 when hDC is a DC that GetDC gave for this window; otherwise 0.
int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
    sim::Window* w = sim::CheckWindow("ReleaseDC", hWnd);
    int released = 0;
    if (w) {
        bool paintDc = std::any_of(w->paints.begin(), w->paints.end(),
                                   [&](const sim::PaintInProgress& p) { return p.hdc == hDC; });
        if (paintDc) {
            sim::RecordMisuse("ReleaseDC: the DC of BeginPaint is released by EndPaint");
        } else if (!(sim::WindowOfDc(hDC) == hWnd)) {
            sim::RecordMisuse("ReleaseDC: DC " + sim::Hex(hDC.value) + " is no DC of window " + sim::Hex(hWnd.value));
        } else {
            sim::FreeWindowDc(hDC);
            released = 1;
        }
    }
    return static_cast<int>(Traced("ReleaseDC", ArgList(hWnd, hDC), released));
}
