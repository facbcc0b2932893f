// DEProc: finds the message in a table and hands it to its handler; every
// message the table does not list goes to DefWindowProcA.
#include "engine/dispatch_handlers.h"

namespace {

struct DEMSGROW {
    UINT uMsg;
    DEMSGPROC pfnHandler;
    bool bViewless = false;  // answered without a view record (before the host has one)
};

// Messages not listed here (1326, 1327, 1330 to 1332 and the other gaps of
// the engine's range among them) are passed on.
const DEMSGROW kMessageTable[] = {
    {WM_SETFOCUS, DEOnSetFocus},                 // realize the palette in the background
    {WM_KEYDOWN, DEOnKeyDown},                   // navigation keys become scroll messages
    {WM_HSCROLL, DEOnScroll},                    // only once the view is ready
    {WM_VSCROLL, DEOnScroll},
    {WM_LBUTTONDOWN, DEIgnore},                  // swallowed: the engine has no mouse actions
    {WM_LBUTTONUP, DEIgnore},
    {WM_QUERYNEWPALETTE, DEOnPaletteMessage},    // foreground realization
    {WM_PALETTECHANGED, DEOnPaletteMessage},     // background realization
    {DEM_OPENDISPLAY, DEOnOpenDisplay},          // open, then the first ingestion pass
    {DEM_CLOSEDISPLAY, DEOnCloseDisplay},
    {DEM_READAHEAD, DEOnReadAhead},              // one ingestion pass
    {DEM_CLOSEDISPLAY2, DEOnCloseDisplay},       // exactly as DEM_CLOSEDISPLAY
    {DEM_GETINFO, DEOnGetInfo, true},            // record size and such fixed answers
    {DEM_DOCOMMAND, DEOnDoCommand},              // rotation commands, then DefWindowProcA
    {DEM_INITENGINE, DEOnInitEngine, true},      // the module-wide cube tables
    {DEM_DEINITENGINE, DEIgnore, true},          // nothing to undo
    {DEM_PAINTRECT, DEOnPaintRect},              // client rectangle through hDC
    {DEM_SIZE, DEOnSize},                        // new client size; keep the position inside the image
    {DEM_TRACKCURSOR, DEIgnore},
    {DEM_GETRENDEREXTENT, DEOnRender},
    {DEM_SETRENDERRECT, DEOnRender},
    {DEM_RENDERBAND, DEOnRender},
    {DEM_GETIMAGESIZE, DEOnGetImageSize},
    {DEM_GETSCROLLPOS, DEOnGetScrollPos},
    {DEM_PAINTTODC, DEOnPaintToDC},              // image rectangle at hDC's origin
};

}  // namespace

LRESULT DEPassOn(DEViewState* view, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(view->hWnd, uMsg, wParam, lParam);
}

LRESULT DEIgnore(DEViewState*, UINT, WPARAM, LPARAM) { return 0; }

// The host asks for the record's size before it has a record, so the
// engine-wide messages take a null view; every other message answers 0 to
// one rather than read a window handle from nowhere.
extern "C" LRESULT WINAPI DEProc(UINT uMsg, WPARAM wParam, LPARAM lParam, DEViewState* view) {
    for (const DEMSGROW& row : kMessageTable) {
        if (row.uMsg != uMsg) continue;
        if (!view && !row.bViewless) return 0;
        return row.pfnHandler(view, uMsg, wParam, lParam);
    }
    return view ? DEPassOn(view, uMsg, wParam, lParam) : 0;
}
