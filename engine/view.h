// The view record: the one block the host and the engine share for a view.
//
// The host allocates DE_VIEW_RECORD_SIZE bytes, zero-filled, fills the host
// part (bytes 0 to DE_ENGINE_PART_OFFSET - 1) and passes the record's address
// with every DEProc call. The engine never writes a byte of the host part and
// keeps all of its per-view state in the engine part behind it.
//
// The host part's offsets are those of a 32-bit process. A 64-bit build keeps
// every offset and lets pointers be native width (8 bytes, 4-aligned), which
// the host part has room for; the engine part then grows by 12 bytes and
// still fits. docs/view-record.md lists both layouts.
#pragma once

#include <cstddef>

#include "platform/platform.h"

struct DEViewState;
struct DETile;

// The host's routine that reads further into the file; its result is ignored.
typedef LONG(WINAPI* DEREADAHEADPROC)(DEViewState* view);

#define DE_VIEW_RECORD_SIZE 664
#define DE_ENGINE_PART_OFFSET 420
// Bitmaps a view holds at most (wTileCacheMax), the length of its list of them.
#define DE_HELD_TILES_MAX 8

// ---- engine messages ----------------------------------------------------------

#define DEM_OPENDISPLAY 1325
#define DEM_CLOSEDISPLAY 1328
#define DEM_READAHEAD 1329
#define DEM_CLOSEDISPLAY2 1333
#define DEM_GETINFO 1334
#define DEM_DOCOMMAND 1337
#define DEM_INITENGINE 1339
#define DEM_DEINITENGINE 1340
#define DEM_PAINTRECT 1376
#define DEM_SIZE 1377
#define DEM_TRACKCURSOR 1378
#define DEM_GETRENDEREXTENT 1384
#define DEM_SETRENDERRECT 1385
#define DEM_RENDERBAND 1386
#define DEM_GETIMAGESIZE 1388
#define DEM_GETSCROLLPOS 1389
#define DEM_PAINTTODC 1390

// Rotation commands (lParam of DEM_DOCOMMAND): show this many quarter turns.
#define DECMD_ROTATE0 0x5283D
#define DECMD_ROTATE1 0x5283E
#define DECMD_ROTATE2 0x5283F
#define DECMD_ROTATE3 0x52840

// ---- dwFlags ------------------------------------------------------------------

#define DEF_OPEN 0x0001        // opened and not closed since: the record holds what close frees
#define DEF_READY 0x0004       // the section has been taken in; scrolling and palettes act
#define DEF_QUANTIZE24 0x0020  // 24-bit chunks are shown through the colour cube
#define DEF_COLOR1 0x0040      // a 1-bit image not of black and white: its tiles are colour bitmaps
#define DEF_RENDERONLY 0x0800  // opened for rendering alone, without a window

#pragma pack(push, 4)

struct DEViewState {
    // ---- host part (read only to the engine) ----
    DWORD hFilter;                 // 0: passed to every KORVALIX call
    WORD wSection;                 // 4: section number, likewise
    BYTE abHost6[132 - 6];
    DEREADAHEADPROC pfnReadAhead;  // 132: reads further into the file
    BYTE abHost136[192 - 132 - sizeof(DEREADAHEADPROC)];
    HWND hWnd;                     // 192: the view window
    HWND hHorzScroll;              // 196: horizontal scroll-bar control
    HWND hVertScroll;              // 200: vertical scroll-bar control
    BYTE abHost204[232 - 204];
    HDC hDC;                       // 232: where the engine paints and renders
    BYTE abHost236[DE_ENGINE_PART_OFFSET - 236];

    // ---- engine part ----
    WORD wImageWidth;     // displayed orientation, scale 1
    WORD wImageHeight;
    WORD wSourceHeight;   // height as stored
    WORD wNaturalWidth;
    WORD wNaturalHeight;
    WORD wTileCount;      // tiles made so far
    WORD wTileCacheMax;   // bitmaps ingestion gives out: 8
    WORD wTilesRealized;  // bitmaps ingestion made since the store was emptied
    BOOL bCacheFull;      // ingestion makes no further bitmaps
    WORD wBitsPerPixel;
    HPALETTE hPalette;
    WORD wColorUse;       // DIB_RGB_COLORS or DIB_PAL_COLORS
    HGLOBAL hSourceBmi;
    HGLOBAL hDisplayBmi;  // hSourceBmi itself, or a palette-index header
    BITMAPINFO* lpDisplayBmi;         // hDisplayBmi while locked
    BITMAPINFOHEADER* lpDisplayBmih;  // the same address, as the header
    HGLOBAL hTileTable;
    DETile* lpTiles;      // the tile table, locked while it exists
    WORD wDevColors;      // colour count of the view window's device
    POINT ptSavedOrg;     // hDC's window origin while the engine paints with another
    WORD wScale;          // always 1
    WORD wDisplayWidth;   // scroll extents
    WORD wDisplayHeight;
    SHORT nScrollX;       // displayed-image point at the client's top left
    SHORT nScrollY;
    SHORT nClientHeight;
    SHORT nVScrollMax;
    SHORT nClientWidth;
    SHORT nHScrollMax;
    DWORD dwFlags;        // DEF_*
    WORD wRotation;       // quarter turns clockwise, 0 to 3
    HLOCAL hLogPalette;   // the LOGPALETTE behind hPalette
    WORD awHeldTiles[DE_HELD_TILES_MAX];  // tiles that may hold a bitmap (ingest/realize.cpp)
    WORD wHeldTiles;      // entries of awHeldTiles; above DE_HELD_TILES_MAX: not known

    BYTE abSpare[sizeof(void*) == 4 ? 126 : 114];
};

#pragma pack(pop)

static_assert(sizeof(DEViewState) == DE_VIEW_RECORD_SIZE, "the host allocates exactly this much");
static_assert(offsetof(DEViewState, hFilter) == 0);
static_assert(offsetof(DEViewState, wSection) == 4);
static_assert(offsetof(DEViewState, pfnReadAhead) == 132);
static_assert(offsetof(DEViewState, hWnd) == 192);
static_assert(offsetof(DEViewState, hHorzScroll) == 196);
static_assert(offsetof(DEViewState, hVertScroll) == 200);
static_assert(offsetof(DEViewState, hDC) == 232);
static_assert(offsetof(DEViewState, wImageWidth) == DE_ENGINE_PART_OFFSET);
static_assert(sizeof(void*) != 4 || offsetof(DEViewState, hLogPalette) == 516, "32-bit engine part ends at 520");

// The only export. Called like a window procedure, with the view record as a
// fourth argument; messages that are not the engine's go to DefWindowProcA.
extern "C" LRESULT WINAPI DEProc(UINT uMsg, WPARAM wParam, LPARAM lParam, DEViewState* view);
