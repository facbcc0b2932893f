// Painting on the host's request, the size change and the render messages.
#include <algorithm>

#include "display/paint.h"
#include "display/render.h"
#include "display/scroll.h"
#include "engine/dispatch_handlers.h"
#include "pixels/bmi.h"

namespace {

// A 32-bit edge cut to its low 16 bits, taken as signed.
LONG DECut16(LONG lValue) { return static_cast<SHORT>(static_cast<WORD>(static_cast<DWORD>(lValue))); }

// The scroll position along one axis that keeps the window within the image:
// no empty strip beyond its end, and 0 when the window is at least as large.
SHORT DEClampedPosition(WORD wDisplay, SHORT nClient, SHORT nScroll) {
    const int nExtent = static_cast<SHORT>(wDisplay);
    if (nExtent <= nClient) return 0;
    return static_cast<SHORT>(std::min(nExtent - nClient, static_cast<int>(nScroll)));
}

// The low 16 bits of b - a, as the record stores a client size.
SHORT DEEdgeDistance(LONG a, LONG b) {
    return static_cast<SHORT>(static_cast<WORD>(static_cast<DWORD>(b) - static_cast<DWORD>(a)));
}

}  // namespace

LRESULT DEOnPaintRect(DEViewState* view, UINT, WPARAM, LPARAM lParam) {
    const RECT* lprc = reinterpret_cast<const RECT*>(lParam);
    if (view->wTileCount > 0 && lprc) DEPaintRect(view, lprc);
    return 0;
}

LRESULT DEOnSize(DEViewState* view, UINT, WPARAM, LPARAM lParam) {
    const RECT* lprc = reinterpret_cast<const RECT*>(lParam);
    if (!lprc) return 0;
    view->nClientWidth = DEEdgeDistance(lprc->left, lprc->right);
    view->nClientHeight = DEEdgeDistance(lprc->top, lprc->bottom);
    if (!(view->dwFlags & DEF_READY)) return 0;

    const SHORT nNewY = DEClampedPosition(view->wDisplayHeight, view->nClientHeight, view->nScrollY);
    const SHORT nNewX = DEClampedPosition(view->wDisplayWidth, view->nClientWidth, view->nScrollX);
    if (nNewX != view->nScrollX || nNewY != view->nScrollY) {
        view->nScrollX = nNewX;
        view->nScrollY = nNewY;
        InvalidateRect(view->hWnd, nullptr, TRUE);
    }
    DEUpdateScrollBars(view);
    return 0;
}

LRESULT DEOnPaintToDC(DEViewState* view, UINT, WPARAM, LPARAM lParam) {
    const RECT* lprc = reinterpret_cast<const RECT*>(lParam);
    if (view->wTileCount == 0 || !lprc) return 0;
    RECT rc = {DECut16(lprc->left), DECut16(lprc->top), DECut16(lprc->right), DECut16(lprc->bottom)};
    // Without an origin to come back to, drawing would leave hDC moved.
    if (!GetWindowOrgEx(view->hDC, &view->ptSavedOrg)) return 0;
    // The rectangle's top left corner falls on the DC's viewport origin.
    SetWindowOrgEx(view->hDC, rc.left, rc.top, nullptr);
    DESelectViewPalette(view->hDC, view);
    DEDrawVisibleTiles(view->hDC, &rc, view);
    SetWindowOrgEx(view->hDC, view->ptSavedOrg.x, view->ptSavedOrg.y, nullptr);
    return 0;
}

// The render operations judge their own request, a null one included.
LRESULT DEOnRender(DEViewState* view, UINT uMsg, WPARAM, LPARAM lParam) {
    DERenderRequest* request = reinterpret_cast<DERenderRequest*>(lParam);
    switch (uMsg) {
    case DEM_GETRENDEREXTENT: return DEGetRenderExtent(request, view);
    case DEM_SETRENDERRECT: return DESetRenderRect(request, view);
    default: return DERenderBand(request, view);
    }
}
