/* The public header compiled as C, as a C host would: its records and a
   call through DEProc's prototype, linked against the import library. */
#include <stddef.h>

#include "include/tessera.h"

typedef char CHECK_HWND[offsetof(DEViewState, hWnd) == 192 ? 1 : -1];
typedef char CHECK_HDC[offsetof(DEViewState, hDC) == 232 ? 1 : -1];
typedef char CHECK_RENDER_ONLY[offsetof(DERenderRequest, bRenderOnly) == 64 ? 1 : -1];

/* The record size the engine asks for, through the linked DEProc. */
long PublicHeaderRecordSize(void) { return (long)DEProc(DEM_GETINFO, 3, 0, NULL); }
