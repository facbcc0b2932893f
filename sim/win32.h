// The simulated Win32 subset: the types, constants and functions of KERNEL,
// USER and GDI that the engine and the host call, with the names and argument
// types of the real API, so that the same engine sources compile here and
// against <windows.h>.
//
// Handles are 32-bit values (the layout of a 32-bit process) wrapped in one
// distinct type per kind, so that passing a bitmap where a palette is wanted
// does not compile here even though Win32 would accept it. Handles are never
// reused within one sim::Reset() epoch, so a stale handle is always detected.
//
// What the simulation does beyond the declarations (trace, live-object
// counts, fault injection, window creation, snapshots) is in sim/sim.h.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- basic types -----------------------------------------------------------

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = int;
using CHAR = char;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using COLORREF = DWORD;

#define WINAPI
#define CALLBACK
#define APIENTRY

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// ---- handles -----------------------------------------------------------------

namespace sim {

// One tag per kind of handle; the value 0 is the null handle.
enum class HandleTag : int { Global, Local, Wnd, Dc, Bitmap, Palette, Brush, Cursor, Instance, GdiObj };

// Each tag makes an unrelated type with no conversion to another, which is what turns a mixed-up
// handle into a compile error. The tag is not stored, so the handle stays as wide as its value.
template <HandleTag Tag>
struct Handle {
    std::uint32_t value = 0;

    constexpr Handle() = default;
    // Implicit, so that nullptr can be assigned, passed or returned as a handle, as GetParent
    // does. The constructor from a number is explicit, which keeps an integer variable from
    // turning into a handle unnoticed.
    constexpr Handle(std::nullptr_t) {}
    constexpr explicit Handle(std::uint32_t v) : value(v) {}
    // Explicit, so it serves in conditions only. An implicit one would let handles of two
    // different kinds be compared, both turning into bool first.
    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(Handle a, Handle b) { return a.value == b.value; }
    friend constexpr bool operator==(Handle a, std::nullptr_t) { return a.value == 0; }
};

// HGDIOBJ: any GDI object. Bitmaps, palettes and brushes convert to it
// implicitly (as in Win32); back only by an explicit cast.
struct GdiObj {
    std::uint32_t value = 0;

    constexpr GdiObj() = default;
    constexpr GdiObj(std::nullptr_t) {}
    constexpr explicit GdiObj(std::uint32_t v) : value(v) {}
    // Only these three kinds convert, so passing a window or device context handle to DeleteObject
    // does not compile.
    constexpr GdiObj(Handle<HandleTag::Bitmap> h) : value(h.value) {}
    constexpr GdiObj(Handle<HandleTag::Palette> h) : value(h.value) {}
    constexpr GdiObj(Handle<HandleTag::Brush> h) : value(h.value) {}
    constexpr explicit operator bool() const { return value != 0; }
    // The cast back copies the number and checks nothing: the caller must know which kind the
    // object is, for instance from what it had selected before.
    constexpr explicit operator Handle<HandleTag::Bitmap>() const { return Handle<HandleTag::Bitmap>(value); }
    constexpr explicit operator Handle<HandleTag::Palette>() const { return Handle<HandleTag::Palette>(value); }
    constexpr explicit operator Handle<HandleTag::Brush>() const { return Handle<HandleTag::Brush>(value); }
    friend constexpr bool operator==(GdiObj a, GdiObj b) { return a.value == b.value; }
    friend constexpr bool operator==(GdiObj a, std::nullptr_t) { return a.value == 0; }
};

}  // namespace sim

using HGLOBAL = sim::Handle<sim::HandleTag::Global>;
using HLOCAL = sim::Handle<sim::HandleTag::Local>;
using HWND = sim::Handle<sim::HandleTag::Wnd>;
using HDC = sim::Handle<sim::HandleTag::Dc>;
using HBITMAP = sim::Handle<sim::HandleTag::Bitmap>;
using HPALETTE = sim::Handle<sim::HandleTag::Palette>;
using HBRUSH = sim::Handle<sim::HandleTag::Brush>;
using HCURSOR = sim::Handle<sim::HandleTag::Cursor>;
using HINSTANCE = sim::Handle<sim::HandleTag::Instance>;
using HGDIOBJ = sim::GdiObj;

static_assert(sizeof(HGLOBAL) == 4 && sizeof(HWND) == 4 && sizeof(HDC) == 4 && sizeof(HGDIOBJ) == 4,
              "handles keep the width of a 32-bit process");

// ---- records -----------------------------------------------------------------

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
// right and bottom are exclusive, so the width is right - left and RECT{0, 0, 0, 0} is empty.
// USER's code builds rectangles with braces in this field order, so the order and the lack of
// constructors both matter.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;

// Blue comes first here, while PALETTEENTRY and the bytes of a COLORREF begin with red. Colours
// have to be moved between them field by field, not by copying memory.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// The fields add up without padding: three of 4 bytes, two of 2 and six of 4 make 40. Image data
// laid out for Win32 can only be read through this record while that holds.
static_assert(sizeof(BITMAPINFOHEADER) == 40);
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Stands for a table of any length, so sizeof(BITMAPINFO) covers one colour only. A header
    // with 256 colours needs 40 + 256 * 4 = 1064 bytes.
    RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    // Also the start of a longer array, palNumEntries long. A palette of 256 entries takes 4 + 256
    // * 4 = 1028 bytes, which the caller has to allocate.
    PALETTEENTRY palPalEntry[1];
};
using LPLOGPALETTE = LOGPALETTE*;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// ---- macros ------------------------------------------------------------------

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
// The result is unsigned, so a signed quantity such as a mouse coordinate must go through SHORT:
// -1 packed into a half comes out as 65535.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
// Both halves are masked to 16 bits before they are joined, so a negative low half cannot spill
// into the high one.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// The step through DWORD stops sign extension where WPARAM has 64 bits: a high half of 0x8000
// gives 0x80000000, not a value with all upper bits set. NotifyScroll packs its code and position
// this way, code 5 and position 300 becoming 0x012C0005.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// Red lies in the lowest byte, blue in the third: RGB(0xC0, 0x80, 0x40) is 0x004080C0. Each part
// is cut to a byte, so 256 counts as 0.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
// LOBYTE drops whatever the top byte of the colour holds.
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
// The result is a number in the form of a pointer. It may be compared or converted back, but not
// read as a string.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))

// ---- constants ---------------------------------------------------------------

// Memory.
#define GMEM_FIXED 0x0000
// GMEM_FIXED is 0 and cannot be tested with &; a block is fixed when this bit is absent.
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// Window messages.
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_ERASEBKGND 0x0014
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_COMMAND 0x0111
// NotifyScroll picks this or WM_VSCROLL by the control's orientation and passes the control's
// handle value in lParam, which tells the parent which bar was used.
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTECHANGED 0x0311
#define WM_USER 0x0400

// Virtual keys.
#define VK_PRIOR 0x21
// VK_PRIOR and VK_NEXT are the Page Up and Page Down keys.
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28

// Scroll bars.
#define SB_HORZ 0
#define SB_VERT 1
// The one bar that the scroll calls accept; SB_HORZ and SB_VERT are recorded as misuse and fail
// with ERROR_INVALID_PARAMETER.
#define SB_CTL 2
#define SB_LINEUP 0
// The left and right names share the values of up and down. The mouse code sends the up and down
// names for both orientations, so a handler tells the direction from the message, not the code.
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
// This and SB_THUMBTRACK are the codes the mouse code sends with a position; with the others it
// passes 0, which must not be taken for one.
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
// Also follows arrow and trough clicks, not just drags, so it should not move the view by itself.
#define SB_ENDSCROLL 8

// Cursors.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_WAIT MAKEINTRESOURCEA(32514)

// Window longs.
#define GWLP_USERDATA (-21)

// Device capabilities.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
// The colour depth of a device is BITSPIXEL times PLANES.
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define RC_BITBLT 0x0001
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// Bitmaps and DIBs.
#define BI_RGB 0
#define DIB_RGB_COLORS 0
// The colour table then holds 16-bit indices into the palette selected in the DC, so 256 entries
// take 512 bytes instead of 1024.
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04
// Unsigned, yet an int result of -1 compares equal to it, because the comparison converts the int.
#define GDI_ERROR (0xFFFFFFFFu)

// Raster operations.
#define SRCCOPY 0x00CC0020
#define NOTSRCCOPY 0x00330008
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Palettes.
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// Mapping modes.
#define MM_TEXT 1
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// Stretching modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
// The STRETCH_ names are second names for the same four modes.
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

// Stock objects.
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define DEFAULT_PALETTE 15

// Errors reported through GetLastError.
#define ERROR_SUCCESS 0
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISCARDED 157
#define ERROR_NOT_LOCKED 158
// CheckWindow and the scroll-bar entry points report a bad window with this code instead of
// ERROR_INVALID_HANDLE.
#define ERROR_INVALID_WINDOW_HANDLE 1400
#define ERROR_INVALID_CURSOR_HANDLE 1402
#define ERROR_INVALID_INDEX 1413
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814
#define NO_ERROR 0

// GlobalFlags: a moveable block of 0 bytes is discarded from the start.
#define GMEM_DISCARDED 0x4000
// A mask, not a flag: GlobalFlags(h) & GMEM_LOCKCOUNT yields the number of locks held.
#define GMEM_LOCKCOUNT 0x00FF

// ---- KERNEL ------------------------------------------------------------------

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
LPVOID WINAPI GlobalLock(HGLOBAL hMem);
// In Win32 a FALSE result is also what the last unlock returns; GetLastError then gives NO_ERROR,
// which tells it from a failure.
BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);
SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
UINT WINAPI GlobalFlags(HGLOBAL hMem);  // lock count in the low byte

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes);
LPVOID WINAPI LocalLock(HLOCAL hMem);
BOOL WINAPI LocalUnlock(HLOCAL hMem);
HLOCAL WINAPI LocalFree(HLOCAL hMem);
SIZE_T WINAPI LocalSize(HLOCAL hMem);

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD dwErrCode);

// ---- USER --------------------------------------------------------------------

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// The window procedure runs inside the call and its result is returned. A bad handle or a window
// without a procedure gives 0.
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect);
// FALSE means either an empty region or a bad handle; lpRect is zeroed in both cases and may be
// null.
BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
BOOL WINAPI UpdateWindow(HWND hWnd);
BOOL WINAPI ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect);
BOOL WINAPI IsIconic(HWND hWnd);
// The call to use on a handle that may be stale, as it looks the window up without recording a bad
// handle.
BOOL WINAPI IsWindow(HWND hWnd);
// Child windows are destroyed too, so their handles go stale with the parent's. A paint still open
// on any of them is recorded as misuse, so EndPaint has to come first.
BOOL WINAPI DestroyWindow(HWND hWnd);
HWND WINAPI GetParent(HWND hWnd);
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
BOOL WINAPI IsWindowEnabled(HWND hWnd);
BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos);
// Set the range first: the position is held within the current one. On a new control, whose range
// is 0..0, asking for 40 stores 0.
int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
int WINAPI GetScrollPos(HWND hWnd, int nBar);
HDC WINAPI GetDC(HWND hWnd);
int WINAPI ReleaseDC(HWND hWnd, HDC hDC);
HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
HCURSOR WINAPI SetCursor(HCURSOR hCursor);
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex);
// A result of 0 may be the previous value or a failure.
LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
BOOL WINAPI SetRectEmpty(LPRECT lprc);
BOOL WINAPI IsRectEmpty(const RECT* lprc);
BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy);

// ---- GDI ---------------------------------------------------------------------

int WINAPI GetDeviceCaps(HDC hdc, int index);

HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal);
HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
UINT WINAPI RealizePalette(HDC hdc);
UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries);
UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries);
UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF color);

// In Win32 the rows of lpBits are padded to 2 bytes here, but to 4 in a DIB: 5 pixels of 8 bits
// take 6 bytes in one and 8 in the other.
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                              const BITMAPINFO* pbmi, UINT iUsage);
int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                     UINT ColorUse);
int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage);

HBRUSH WINAPI CreateSolidBrush(COLORREF color);
// The result is a general object, so a use as HPALETTE or HBRUSH needs a cast.
HGDIOBJ WINAPI GetStockObject(int i);
BOOL WINAPI DeleteObject(HGDIOBJ ho);

HDC WINAPI CreateCompatibleDC(HDC hdc);
// Returns the object it replaces, which callers keep in order to select it back before deleting
// their own. An HPALETTE compiles here too, but in Win32 palettes go through SelectPalette.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
// For contexts from CreateCompatibleDC; one from GetDC goes back through ReleaseDC.
BOOL WINAPI DeleteDC(HDC hdc);

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop);
int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                         int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                         DWORD rop);
int WINAPI SetStretchBltMode(HDC hdc, int mode);
int WINAPI GetStretchBltMode(HDC hdc);

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);

int WINAPI SetMapMode(HDC hdc, int iMode);
int WINAPI GetMapMode(HDC hdc);
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
// In MM_TEXT the window origin is subtracted and the viewport origin added: with origins 30 and 5,
// logical 100 lands on device 75.
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
// In Win32 the extents take effect only in MM_ISOTROPIC and MM_ANISOTROPIC, so SetMapMode comes
// first.
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
