// What the simulated platform offers beyond Win32: the controls and
// observations that tests, the host and the viewer use. The engine never
// includes this header.
//
// Everything is deterministic: no clocks, no randomness, handles numbered in
// order from a fixed start after every Reset().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/win32.h"

namespace sim {

// ---- the machine ---------------------------------------------------------------

// The screen device shared by every window and by CreateCompatibleDC(nullptr).
enum class Device {
    TrueColor,   // 24 bits per pixel, no palette
    Palette256,  // 8 bits per pixel, 256-entry system palette with 20 static colours
};

// Forgets every object, window, trace entry, fault and misuse record, and
// starts a new machine with the given screen device.
void Reset(Device screen = Device::TrueColor);
Device ScreenDevice();

// ---- who is calling --------------------------------------------------------------

// Every traced call and every object is attributed to the caller in force
// when it is made. The host sets Host around its own work and Engine around
// its calls into DEProc, so that a trace can show the engine's calls alone.
enum class Caller { Test, Host, Engine };

class CallerScope {
public:
    explicit CallerScope(Caller c);
    ~CallerScope();
    CallerScope(const CallerScope&) = delete;
    CallerScope& operator=(const CallerScope&) = delete;

private:
    Caller saved_;
};

Caller CurrentCaller();

// ---- the trace -------------------------------------------------------------------

// One platform call: its name, its arguments as integers (handles by value,
// pointers as 0 or 1 for null or not, rectangles expanded in place as four
// values), its result and who made it.
struct Call {
    Caller caller;
    std::string name;
    std::vector<std::int64_t> args;
    std::int64_t result;

    std::string ToString() const;  // "StretchBlt(0x10005,15,7,-16,-7,0x10006,-3,0,16,7,0xcc0020)=1"
};

const std::vector<Call>& Trace();
void ClearTrace();
// The calls of one caller, or those with one name, in order.
std::vector<Call> TraceOf(Caller caller);
std::vector<Call> TraceNamed(const std::string& name, Caller caller = Caller::Engine);
// The whole trace of one caller, one call a line.
std::string TraceText(Caller caller);

// ---- live objects ------------------------------------------------------------------

// Cursor: the shared system cursors that LoadCursorA hands out; they belong to
// the machine (owner Caller::Test), never to the caller that loaded them.
enum class Kind { Global, Local, Bitmap, Palette, Brush, MemoryDc, WindowDc, OutputDc, Window, Cursor };

struct Live {
    int count = 0;
    std::int64_t bytes = 0;  // memory blocks: their size; bitmaps: the device bytes they hold
};

Live LiveObjects(Kind kind);
Live LiveObjects(Kind kind, Caller owner);
// Bytes held by objects that one caller made: memory blocks plus bitmaps.
std::int64_t BytesHeld(Caller owner);
// All live objects made by one caller, one a line ("Bitmap 0x10023 8x64 24bpp"), for leak reports.
std::string DescribeLive(Caller owner);

// ---- misuse ------------------------------------------------------------------------

// Uses that Win32 tolerates or reports only through GetLastError: a freed or
// unknown handle, a block freed while locked, an unlock without a lock, a DC
// released by the wrong window, a bitmap deleted while selected, and so on.
// Each is answered as Win32 documents and recorded here.
const std::vector<std::string>& Misuse();
void ClearMisuse();

// ---- faults ------------------------------------------------------------------------

enum class Fn {
    GlobalAlloc,
    LocalAlloc,
    CreateBitmap,
    CreateDIBitmap,
    CreatePalette,
    CreateCompatibleDC,
    StretchBlt,
    StretchDIBits,
    SetDIBits,
    GlobalLock,
    SelectObject,
    GetDC,
    // The host library's calls: the host on this machine consults the same
    // counts (ShouldFail below) and answers with null, as when it has nothing.
    CHTakeChunk,
    CHLockSectionInfo,
    CHGetChunk,
};

// The nth call of fn from now on (1 is the next) fails; with persistent, so
// does every later one. A failing call returns what Win32 returns on failure
// and is traced with that result.
void FailNth(Fn fn, int nth, bool persistent = false);
// Counts a call of fn and says whether it must fail now; for code that
// simulates a call of its own on this machine (the host library).
bool ShouldFail(Fn fn);
void ClearFaults();
// Calls of fn since Reset(), and whether an armed fault has fired.
int CallCount(Fn fn);
bool FaultFired();

// ---- windows -------------------------------------------------------------------------

struct WindowDesc {
    int clientWidth = 640;
    int clientHeight = 480;
    WNDPROC wndProc = nullptr;
    COLORREF background = RGB(0x80, 0x80, 0x80);  // the class brush that BeginPaint erases with
    HWND parent = nullptr;
};

HWND CreateWindow(const WindowDesc& desc);
// A scroll-bar control (SB_CTL), child of parent; starts enabled with range 0..0 at 0.
HWND CreateScrollBar(HWND parent, bool horizontal);
// The client area changes size; the new parts are invalidated with erase, and
// the pixels that stay keep their place (top-left anchored).
void ResizeClient(HWND hwnd, int width, int height);
void SetIconic(HWND hwnd, bool iconic);

// What a scroll-bar control shows.
struct ScrollBarState {
    bool enabled;
    int min;
    int max;
    int pos;
};
ScrollBarState ScrollBar(HWND hwnd);
// A user action on a scroll-bar control: the control sends WM_HSCROLL or
// WM_VSCROLL to its parent in Win32's form (code in the low word of wParam,
// position in the high word, the control's handle in lParam).
LRESULT NotifyScroll(HWND scrollBar, int code, int pos);

// What a scroll-bar control shows, in its own pixels (sized with
// ResizeClient: a horizontal one is as long as it is wide): an arrow button
// at each end and the trough between them, which the thumb, a square as
// thick as the bar, splits into the part before it and the part after it.
// A control that is disabled, has an empty range or is too short has no
// thumb: its thumb is empty and pageDown holds the whole trough. The
// control draws itself whenever its range, position (with redraw), enabled
// state or size changes, and as its thumb is dragged.
struct ScrollBarParts {
    RECT lineUp;    // the arrow at the left or top end
    RECT pageUp;    // the trough before the thumb
    RECT thumb;
    RECT pageDown;  // the trough after the thumb
    RECT lineDown;  // the arrow at the right or bottom end
};
ScrollBarParts ScrollBarLayout(HWND scrollBar);

// The left mouse button on a scroll-bar control at (x, y) of its own pixels,
// as a user works it; the control notifies its parent as NotifyScroll does.
// Down on an arrow: SB_LINEUP or SB_LINEDOWN; down in the trough: SB_PAGEUP
// or SB_PAGEDOWN; down on the thumb starts a drag, in which each move that
// changes the position the thumb stands for sends SB_THUMBTRACK with it and
// the release sends SB_THUMBPOSITION with it; every release ends with
// SB_ENDSCROLL. A move or release need not lie on the control (the mouse is
// captured). A disabled control takes no notice. No clock: a held button
// does not repeat.
enum class MouseAction { Down, Move, Up };
void ScrollBarMouse(HWND scrollBar, MouseAction action, int x, int y);

// The update region of a window as a mask of its client pixels (row-major).
std::vector<bool> UpdateRegion(HWND hwnd);
RECT UpdateBounds(HWND hwnd);  // empty when nothing is invalid

// The result DefWindowProcA returns from now on (0 after Reset).
void SetDefWindowProcResult(LRESULT result);

// The cursor last set: the number of its resource (32512 arrow, 32514 wait), 0 for none.
int CurrentCursor();

// ---- output DCs and pictures ---------------------------------------------------------

// A printer-like true-colour device context of width x height device pixels,
// white at the start, with MM_TEXT and origins 0.
HDC CreateOutputDC(int width, int height);
void DeleteOutputDC(HDC hdc);

// 8-bit RGB pixels, row-major, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3

    std::uint32_t At(int x, int y) const;  // 0xRRGGBB
};

// The client area of a window as the screen shows it: on the palette device,
// each pixel's system-palette index through the system palette.
Image Snapshot(HWND hwnd);
// Everything an output DC holds.
Image Snapshot(HDC outputDc);
// A bitmap's pixels as colours (mono: black and white; palette device: through the system palette).
Image SnapshotBitmap(HBITMAP bitmap);

// The system palette (palette device only): 256 entries.
std::vector<PALETTEENTRY> SystemPalette();

}  // namespace sim
