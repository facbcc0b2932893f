/*
 * tessera.h: what a host needs to drive the tessera display engine.
 *
 * The engine is tessera.dll, a 32-bit Windows DLL with one export, DEProc,
 * called like a window procedure with the view record as a fourth argument:
 *
 *     LRESULT WINAPI DEProc(UINT uMsg, WPARAM wParam, LPARAM lParam, DEViewState *view);
 *
 * WINAPI is __stdcall: the callee pops its 16 bytes of arguments. The DLL
 * exports the plain name "DEProc" (GetProcAddress finds it); the import
 * libraries map the decorated _DEProc@16 onto it. The read-ahead routine
 * the host puts in the record is __stdcall too.
 *
 * KORVALIX, the host utility library, is the host's own: it holds the
 * host's images as sections of chunks, and tessera.dll imports its five
 * calls, declared at the end of this header (all __stdcall, over the records
 * CHSectionInfo and CHChunkInfo), by their plain names from korvalix.dll.
 * A host supplies that korvalix.dll, exporting the five calls over its own
 * sections (lib/korvalix.def lists the exports the engine needs). The
 * korvalix.dll shipped beside tessera.dll is the project's stand-in, which
 * winview and the test programs use: its sections are made through C++
 * functions of the project's sources that this header does not declare, so
 * a C host cannot make sections with it. A host writer does not link
 * against korvalix.lib or libkorvalix.dll.a (they import only the five
 * calls, which the engine makes and a host need not) and ships its own
 * korvalix.dll beside tessera.dll, not the stand-in.
 *
 * The life of a view, in message order:
 *   1. DEM_INITENGINE once per process (the colour-cube tables);
 *      DEM_GETINFO 3 gives the record size (664), DEM_GETINFO 2 the start
 *      of the engine's part (420). No record is needed for either.
 *   2. The host allocates the record zero-filled, fills its host part
 *      (hFilter, wSection, pfnReadAhead, hWnd, hHorzScroll, hVertScroll)
 *      and sends DEM_OPENDISPLAY: the chunks ready so far are taken in.
 *   3. DEM_READAHEAD each time more of the section is ready; the pass that
 *      finds it finished makes the view ready (scroll bars set up).
 *   4. The view window's messages: WM_PAINT as DEM_PAINTRECT with the paint
 *      DC in hDC and the update rectangle in lParam; WM_HSCROLL/WM_VSCROLL
 *      with the scroll code in the low word of wParam and the thumb position
 *      in the low word of lParam (not the high word of wParam as the
 *      controls send it); keys, focus, palette and mouse messages as they
 *      come; a new client size as DEM_SIZE with the client RECT in lParam.
 *   5. DEM_DOCOMMAND with a DECMD_ROTATE* number in lParam turns the view.
 *   6. DEM_GETRENDEREXTENT, DEM_SETRENDERRECT, DEM_RENDERBAND with a
 *      DERenderRequest in lParam draw the image, in its stored orientation,
 *      into the DC the host puts in hDC (printing).
 *   7. DEM_CLOSEDISPLAY frees what the engine made; the record may be opened
 *      again. DEM_DEINITENGINE before the DLL is freed.
 *
 * Plain C, usable from C and C++. On Windows
 * it includes <windows.h>; elsewhere the includer supplies the Win32 types.
 * Define DE_NO_PROTOTYPES to leave out the function declarations, as a host
 * that only loads the DLL with LoadLibrary may want.
 */
#ifndef TESSERA_H
#define TESSERA_H

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- the view record ------------------------------------------------------ */

#define DE_VIEW_RECORD_SIZE 664   /* DEM_GETINFO 3 */
#define DE_ENGINE_PART_OFFSET 420 /* DEM_GETINFO 2 */

struct DEViewState; /* declared first, so that C++ gives it this header's scope */
typedef struct DEViewState DEViewState;

/* The host's routine that reads further into the file until the next chunk
   is ready; the engine ignores its result. */
typedef LONG(WINAPI *DEREADAHEADPROC)(DEViewState *view);

/* DEProc as GetProcAddress returns it. */
typedef LRESULT(WINAPI *DEPROC)(UINT uMsg, WPARAM wParam, LPARAM lParam, DEViewState *view);

#pragma pack(push, 4)

/* Allocated by the host, zero-filled, DE_VIEW_RECORD_SIZE bytes. The host
   writes only its part; the engine's part is opaque. */
struct DEViewState {
    DWORD hFilter;                /*   0: passed to every KORVALIX call */
    WORD wSection;                /*   4: section number, likewise */
    BYTE abHost6[132 - 6];
    DEREADAHEADPROC pfnReadAhead; /* 132: called by rendering */
    BYTE abHost136[192 - 132 - sizeof(DEREADAHEADPROC)];
    HWND hWnd;                    /* 192: the view window */
    HWND hHorzScroll;             /* 196: horizontal scroll-bar control */
    HWND hVertScroll;             /* 200: vertical scroll-bar control */
    BYTE abHost204[232 - 204];
    HDC hDC;                      /* 232: the DC lent for painting and rendering */
    BYTE abHost236[DE_ENGINE_PART_OFFSET - 236];
    BYTE abEngine[DE_VIEW_RECORD_SIZE - DE_ENGINE_PART_OFFSET];
};

/* lParam of the three render messages. The four edges lie in the order
   top, left, bottom, right, unlike a RECT. */
typedef struct DERenderRequest {
    BYTE abHost0[28];
    LONG nRenderTop;    /* 28: written by DEM_SETRENDERRECT */
    LONG nRenderLeft;   /* 32 */
    LONG nRenderBottom; /* 36 */
    LONG nRenderRight;  /* 40 */
    RECT *lprcRender;   /* 44: stored-image coordinates, in host memory */
    BYTE abHost48[64 - 44 - sizeof(RECT *)];
    BOOL bRenderOnly;   /* 64: open for rendering alone; read ahead before every chunk */
    DWORD dwRenderReply; /* 68: cleared by every DEM_RENDERBAND */
} DERenderRequest;

#pragma pack(pop)

/* ---- messages (uMsg), commands and flags ----------------------------------- */

#define DEM_OPENDISPLAY 1325
#define DEM_CLOSEDISPLAY 1328
#define DEM_READAHEAD 1329
#define DEM_CLOSEDISPLAY2 1333
#define DEM_GETINFO 1334         /* wParam: item; 2 and 3 above */
#define DEM_DOCOMMAND 1337       /* lParam: command number */
#define DEM_INITENGINE 1339
#define DEM_DEINITENGINE 1340
#define DEM_PAINTRECT 1376       /* lParam: RECT * in client coordinates */
#define DEM_SIZE 1377            /* lParam: RECT * of the new client area */
#define DEM_TRACKCURSOR 1378
#define DEM_GETRENDEREXTENT 1384 /* lParam: DERenderRequest * */
#define DEM_SETRENDERRECT 1385
#define DEM_RENDERBAND 1386
#define DEM_GETIMAGESIZE 1388    /* lParam: two LONGs, the displayed size */
#define DEM_GETSCROLLPOS 1389    /* lParam: two LONGs, the scroll position */
#define DEM_PAINTTODC 1390       /* lParam: RECT * in displayed-image coordinates */

/* Rotation commands: show this many quarter turns clockwise. */
#define DECMD_ROTATE0 0x5283D
#define DECMD_ROTATE1 0x5283E
#define DECMD_ROTATE2 0x5283F
#define DECMD_ROTATE3 0x52840

/* Bits of dwFlags, in the engine's part of the record. */
#define DEF_READY 0x0004
#define DEF_QUANTIZE24 0x0020
#define DEF_RENDERONLY 0x0800

/* ---- the host utility library's records -------------------------------------- */

#define CH_SECTION_INFO_SIZE 120
#define CH_CHUNK_INFO_SIZE 40
#define CHF_FINISHED_MASK 0x0009 /* either bit of wSectionFlags: the section is complete */

#pragma pack(push, 2)

/* A section's description, as CHLockSectionInfo hands it out. */
typedef struct CHSectionInfo {
    BYTE abHost0[42];
    WORD wChunkCount;    /* 42 */
    BYTE abHost44[4];
    HGLOBAL hChunkTable; /* 48: wChunkCount CHChunkInfo records */
    BYTE abHost52[14];
    WORD wSectionFlags;  /* 66: CHF_FINISHED_MASK */
    WORD wChunksReady;   /* 68: chunks 0 .. wChunksReady - 1 can be fetched */
    BYTE abHost70[6];
    WORD wWidth;         /* 76: stored width in pixels */
    WORD wHeight;        /* 78: stored height in scan lines */
    BYTE abHost80[4];
    WORD wBitCount;      /* 84: 1, 4, 8 or 24 */
    BYTE abHost86[6];
    HGLOBAL hColorTable; /* 92: wColorCount RGBQUADs */
    WORD wColorCount;    /* 96 */
    BYTE abHost98[CH_SECTION_INFO_SIZE - 98];
} CHSectionInfo;

/* One chunk: a bottom-up DIB of wChunkWidth x wChunkHeight pixels, rows
   padded to 4 bytes; wChunkY counts scan lines from the image's bottom. */
typedef struct CHChunkInfo {
    BYTE abHost0[12];
    WORD wChunkX;      /* 12 */
    WORD wChunkY;      /* 14 */
    BYTE abHost16[6];
    WORD wChunkWidth;  /* 22 */
    WORD wChunkHeight; /* 24 */
    BYTE abHost26[CH_CHUNK_INFO_SIZE - 26];
} CHChunkInfo;

#pragma pack(pop)

/* A record of the wrong size does not compile (32-bit hosts). */
typedef char DE_CHECK_VIEW_RECORD[sizeof(DEViewState) == DE_VIEW_RECORD_SIZE ? 1 : -1];
typedef char DE_CHECK_RENDER_REQUEST[sizeof(DERenderRequest) == 72 ? 1 : -1];
typedef char DE_CHECK_SECTION_INFO[sizeof(CHSectionInfo) == CH_SECTION_INFO_SIZE ? 1 : -1];
typedef char DE_CHECK_CHUNK_INFO[sizeof(CHChunkInfo) == CH_CHUNK_INFO_SIZE ? 1 : -1];

#ifndef DE_NO_PROTOTYPES

/* The engine: tessera.dll. */
LRESULT WINAPI DEProc(UINT uMsg, WPARAM wParam, LPARAM lParam, DEViewState *view);

/* KORVALIX, korvalix.dll, which the engine imports: the host's own library
   exports these (see the top of this header). */
/* The section's description, valid until the unlock; the engine copies it at once. */
LPVOID WINAPI CHLockSectionInfo(DWORD hFilter, WORD wSection);
BOOL WINAPI CHUnlockSectionInfo(DWORD hFilter, WORD wSection);
/* A copy of the chunk's pixels in movable global memory; the engine frees it. */
HGLOBAL WINAPI CHTakeChunk(WORD wSection, WORD wChunk, DWORD hFilter);
/* The chunk's pixels in memory that stays the library's: lock, read, unlock. */
HGLOBAL WINAPI CHGetChunk(WORD wSection, WORD wChunk, DWORD hFilter);
/* The engine could not make a bitmap it cannot do without; always code 1. */
void WINAPI UTBailOut(LONG code);

#endif /* DE_NO_PROTOTYPES */

#ifdef __cplusplus
}
#endif

#endif /* TESSERA_H */
