// The rotation change: the view keeps its section, headers and palette but
// takes every chunk in again, placed and turned for the new rotation.
#include "display/scroll.h"
#include "engine/lifecycle.h"
#include "ingest/tiles.h"

void DESetRotation(DEViewState* view, WORD wRotation)
{
    const WORD wChange = view->wRotation ^ wRotation;
    view->wRotation = wRotation;

    // The repaint comes after DEProc returns, when the new tiles exist.
    InvalidateRect(view->hWnd, nullptr, TRUE);
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    view->dwFlags &= ~static_cast<DWORD>(DEF_READY);

    // An odd change turns the image between upright and lying; a half turn keeps its size.
    if (wChange & 1) {
        const WORD wWidth = view->wImageWidth;
        view->wImageWidth = view->wImageHeight;
        view->wImageHeight = wWidth;
        view->wNaturalWidth = view->wImageWidth;
        view->wNaturalHeight = view->wImageHeight;
    }

    view->nScrollX = 0;
    view->nScrollY = 0;
    DEResetScale(view);
    DEFreeTiles(view);

    EnableWindow(view->hHorzScroll, FALSE);
    EnableWindow(view->hVertScroll, FALSE);
    SetScrollPos(view->hHorzScroll, SB_CTL, 0, TRUE);
    SetScrollPos(view->hVertScroll, SB_CTL, 0, TRUE);

    // A section still arriving stays not ready; DEM_READAHEAD finishes it as after an open.
    if (DEIngestChunks(view) == 0)
        return;

    view->dwFlags |= DEF_READY;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    DEUpdateScrollBars(view);
}
