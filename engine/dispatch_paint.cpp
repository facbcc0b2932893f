// Painting on the host's request, the size change and the render messages.
#include <algorithm>

#include "display/paint.h"
#include "display/render.h"
#include "display/scroll.h"
#include "engine/axis.h"
#include "engine/dispatch_handlers.h"
#include "pixels/bmi.h"

namespace {

// A 32-bit edge cut to its low 16 bits, read as a position on an axis of
// wExtent pixels: signed up to 32,767, without a sign beyond.
LONG DECut16(LONG lValue, WORD wExtent) {
    return DEAxisPos(static_cast<SHORT>(static_cast<WORD>(static_cast<DWORD>(lValue))), wExtent);
}

// The scroll position along one axis that keeps the window within the image:
// no empty strip beyond its end, and 0 when the window is at least as large.
// The display extent is never negative; up to 32,767 this is the signed
// comparison it always was.
LONG DEClampedPosition(WORD wDisplay, SHORT nClient, LONG nScroll) {
    const LONG nExtent = wDisplay;
    if (nExtent <= nClient) return 0;
    return std::min(nExtent - nClient, nScroll);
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

    const LONG nOldX = DEPosX(view, view->nScrollX);
    const LONG nOldY = DEPosY(view, view->nScrollY);
    const LONG nNewY = DEClampedPosition(view->wDisplayHeight, view->nClientHeight, nOldY);
    const LONG nNewX = DEClampedPosition(view->wDisplayWidth, view->nClientWidth, nOldX);
    if (nNewX != nOldX || nNewY != nOldY) {
        view->nScrollX = static_cast<SHORT>(nNewX);
        view->nScrollY = static_cast<SHORT>(nNewY);
        InvalidateRect(view->hWnd, nullptr, TRUE);
    }
    DEUpdateScrollBars(view);
    return 0;
}

LRESULT DEOnPaintToDC(DEViewState* view, UINT, WPARAM, LPARAM lParam) {
    const RECT* lprc = reinterpret_cast<const RECT*>(lParam);
    if (view->wTileCount == 0 || !lprc) return 0;
    const WORD wWidth = view->wNaturalWidth;
    const WORD wHeight = view->wNaturalHeight;
    RECT rc = {DECut16(lprc->left, wWidth), DECut16(lprc->top, wHeight), DECut16(lprc->right, wWidth),
               DECut16(lprc->bottom, wHeight)};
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
