// The message steps of a scenario, each read from the input with its
// parameters: opening, reading ahead, painting, scrolling, keys, sizes,
// rotation, rendering, palettes, queries, closing, and the host changing
// its records or the platform refusing a call between them.
//
// Everything the host lends the engine through a pointer (rectangles, render
// requests, answer buffers) is a heap block of exactly its size, so that the
// sanitizers see a write past it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "display/render.h"
#include "fuzz/engine_scenario.h"
#include "host/host_caller.h"

namespace fuzz {
namespace {

LRESULT Send(Scenario& s, Record r, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return host::CallEngine(msg, wParam, lParam, &s.View(r));
}

// A message with the host's DC lent in the record's hDC for its time.
LRESULT SendWithDC(Scenario& s, Record r, HDC dc, UINT msg, LPARAM lParam) {
    DEViewState& v = s.View(r);
    const HDC saved = v.hDC;
    v.hDC = dc;
    const LRESULT result = Send(s, r, msg, 0, lParam);
    v.hDC = saved;
    return result;
}

template <class T>
LPARAM Param(const std::unique_ptr<T>& p) {
    return reinterpret_cast<LPARAM>(p.get());
}

Record RecordOf(Input& in) { return in.Byte() & 1 ? kAlone : kDisplayed; }

// An edge near the client: up to 512 pixels either way.
LONG Nudge4(Input& in) { return static_cast<std::int8_t>(in.Byte()) * 4; }

// A rectangle at one of three reaches: near the client, 16-bit, or anywhere.
RECT RectOf(Input& in) {
    RECT rc{};
    switch (in.Pick(3)) {
    case 0:
        rc = {Nudge4(in), Nudge4(in), Nudge4(in), Nudge4(in)};
        break;
    case 1:
        rc = {static_cast<SHORT>(in.Word()), static_cast<SHORT>(in.Word()), static_cast<SHORT>(in.Word()),
              static_cast<SHORT>(in.Word())};
        break;
    default:
        rc = {static_cast<LONG>(in.Long()), static_cast<LONG>(in.Long()), static_cast<LONG>(in.Long()),
              static_cast<LONG>(in.Long())};
        break;
    }
    return rc;
}

// ---- the view's life ------------------------------------------------------------------

void Open(Input&, Scenario& s) {
    s.Note("open");
    Send(s, kDisplayed, DEM_OPENDISPLAY);
}

void ReadAhead(Input& in, Scenario& s) {
    const unsigned more = in.Pick(4);
    // A file is read a band further, as the viewer's reading loop does; a
    // section made whole has one chunk more ready.
    for (unsigned i = 0; i < more; ++i) {
        if (s.reader)
            s.reader->Step();
        else
            host::ReadAhead(s.section);
    }
    s.Note("read-ahead after %u more ready", more);
    Send(s, kDisplayed, DEM_READAHEAD);
}

void Close(Input& in, Scenario& s) {
    const Record r = RecordOf(in);
    s.Note("close record %d", r);
    Send(s, r, in.Byte() & 1 ? DEM_CLOSEDISPLAY2 : DEM_CLOSEDISPLAY);
}

void Rotate(Input& in, Scenario& s) {
    const std::uint8_t b = in.Byte();
    // Mostly the four rotations; now and then a command that is none.
    const LPARAM command = b < 0xF0 ? DECMD_ROTATE0 + b % 4 : static_cast<LPARAM>(in.Long());
    const WPARAM wParam = in.Word();
    s.Note("command 0x%lx", static_cast<unsigned long>(command));
    Send(s, kDisplayed, DEM_DOCOMMAND, wParam, command);
}

// ---- painting ---------------------------------------------------------------------------

void PaintThroughWindow(Input& in, Scenario& s) {
    const std::uint8_t how = in.Byte();
    const RECT rc = {Nudge4(in), Nudge4(in), Nudge4(in), Nudge4(in)};
    s.Note("invalidate %s (%ld,%ld,%ld,%ld), paint", how & 1 ? "all" : "", long{rc.left}, long{rc.top},
           long{rc.right}, long{rc.bottom});
    HOST_SCOPE();
    InvalidateRect(s.view->Window(), how & 1 ? nullptr : &rc, how & 2 ? TRUE : FALSE);
    UpdateWindow(s.view->Window());
}

void PaintRect(Input& in, Scenario& s) {
    const std::uint8_t how = in.Byte();
    const RECT rc = RectOf(in);
    auto lent = std::make_unique<RECT>(rc);
    s.Note("DEM_PAINTRECT (%ld,%ld,%ld,%ld)%s", long{rc.left}, long{rc.top}, long{rc.right}, long{rc.bottom},
           how & 1 ? " null" : "");
    // The host lends the window's DC, as its paint does with BeginPaint's.
    DEViewState& v = s.View(kDisplayed);
    HDC dc = nullptr;
    {
        HOST_SCOPE();
        dc = GetDC(v.hWnd);
    }
    if (!dc) return;
    SendWithDC(s, kDisplayed, dc, DEM_PAINTRECT, how & 1 ? 0 : Param(lent));
    HOST_SCOPE();
    ReleaseDC(v.hWnd, dc);
}

// The tiles are bitmaps of the screen, so the host lends a DC of the
// screen's format: the window's, or a memory DC holding a bitmap made
// compatible with it (a printer's DC of another format takes none of them).
void PaintToDC(Input& in, Scenario& s) {
    const std::uint8_t how = in.Byte();
    auto lent = std::make_unique<RECT>(RectOf(in));
    const int width = 1 + in.Byte() % 64;
    const int height = 1 + in.Byte() % 64;
    s.Note("DEM_PAINTTODC (%ld,%ld,%ld,%ld) into %s %dx%d%s", long{lent->left}, long{lent->top}, long{lent->right},
           long{lent->bottom}, how & 1 ? "the window" : "a memory DC", width, height, how & 2 ? ", null" : "");
    DEViewState& v = s.View(kDisplayed);
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    {
        HOST_SCOPE();
        HDC screen = GetDC(v.hWnd);
        if (how & 1) {
            dc = screen;
        } else if (screen) {
            // A refused call (the armed fault strikes the host's calls too) leaves nothing to lend.
            dc = CreateCompatibleDC(screen);
            bitmap = dc ? CreateCompatibleBitmap(screen, width, height) : nullptr;
            old = bitmap ? SelectObject(dc, bitmap) : nullptr;
            ReleaseDC(v.hWnd, screen);
            if (!old) {
                if (dc) DeleteDC(dc);
                if (bitmap) DeleteObject(bitmap);
                return;
            }
        }
        if (!dc) return;
    }
    SendWithDC(s, kDisplayed, dc, DEM_PAINTTODC, how & 2 ? 0 : Param(lent));
    HOST_SCOPE();
    if (how & 1) {
        ReleaseDC(v.hWnd, dc);
    } else {
        // The DC goes first, so that its bitmap is free even when the
        // selection back is refused.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

// ---- scrolling, keys and sizes ------------------------------------------------------------

void Scroll(Input& in, Scenario& s) {
    const bool vertical = in.Byte() & 1;
    const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
    const unsigned pick = in.Pick(10);
    const WORD code = pick < 9 ? static_cast<WORD>(pick) : in.Word();  // SB_LINEUP to SB_ENDSCROLL, or any
    const WORD pos = in.Word();
    const unsigned route = in.Pick(3);
    s.Note("%s code %u pos %u by route %u", vertical ? "WM_VSCROLL" : "WM_HSCROLL", code, pos, route);
    switch (route) {
    case 0:  // straight to DEProc, with whatever lies in the high words
        Send(s, kDisplayed, msg, code | (static_cast<WPARAM>(in.Word()) << 16),
             pos | (static_cast<LPARAM>(in.Word()) << 16));
        break;
    case 1:  // the user on the control: the window procedure turns it into the engine's form
        sim::NotifyScroll(vertical ? s.view->VertScroll() : s.view->HorzScroll(), code, pos);
        break;
    default:  // a request to the window as the engine's keys make them
        s.view->SendToWindow(msg, code, pos);
        break;
    }
}

void Key(Input& in, Scenario& s) {
    static constexpr WPARAM kKeys[] = {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    const std::uint8_t b = in.Byte();
    const WPARAM key = b < 0xF0 ? kKeys[b % 8] : in.Long();
    s.Note("key 0x%lx", static_cast<unsigned long>(key));
    if (b & 0x80)
        Send(s, kDisplayed, WM_KEYDOWN, key);
    else
        s.view->SendToWindow(WM_KEYDOWN, key);
}

void Size(Input& in, Scenario& s) {
    switch (in.Pick(3)) {
    case 0: {  // the client really changes size
        const int width = in.Byte();
        const int height = in.Byte();
        s.Note("resize to %dx%d", width, height);
        s.view->Resize(width, height);
        break;
    }
    case 1: {  // a size the window does not have, up to 0xFFFF on each side, or any rectangle
        RECT rc{};
        if (in.Byte() & 1) {
            rc.left = Nudge4(in);
            rc.top = Nudge4(in);
            rc.right = rc.left + in.Word();
            rc.bottom = rc.top + in.Word();
        } else {
            rc = RectOf(in);
        }
        auto lent = std::make_unique<RECT>(rc);
        s.Note("DEM_SIZE (%ld,%ld,%ld,%ld)", long{rc.left}, long{rc.top}, long{rc.right}, long{rc.bottom});
        Send(s, kDisplayed, DEM_SIZE, 0, Param(lent));
        break;
    }
    default:
        s.Note("DEM_SIZE null");
        Send(s, kDisplayed, DEM_SIZE);
        break;
    }
}

// ---- rendering ----------------------------------------------------------------------------

// An output DC for the band: the rectangle's top left corner at its origin,
// each image pixel a block of the scale (mirrored when it is negative).
HDC OutputDCFor(const RECT& rc, int scaleX, int scaleY) {
    HOST_SCOPE();
    const long long w = std::clamp((static_cast<long long>(rc.right) - rc.left) * std::abs(scaleX), 1LL, 96LL);
    const long long h = std::clamp((static_cast<long long>(rc.bottom) - rc.top) * std::abs(scaleY), 1LL, 96LL);
    HDC dc = sim::CreateOutputDC(static_cast<int>(w), static_cast<int>(h));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, rc.left, rc.top, nullptr);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, scaleX, scaleY, nullptr);
    if (scaleX < 0 || scaleY < 0) SetViewportOrgEx(dc, scaleX < 0 ? static_cast<int>(w) : 0, scaleY < 0 ? static_cast<int>(h) : 0, nullptr);
    return dc;
}

// Whether the engine left every field of the request but its answers
// (the four edges and the reply) as the host wrote them.
bool OnlyAnswersWritten(const DERenderRequest& before, DERenderRequest after) {
    after.nRenderTop = before.nRenderTop;
    after.nRenderLeft = before.nRenderLeft;
    after.nRenderBottom = before.nRenderBottom;
    after.nRenderRight = before.nRenderRight;
    after.dwRenderReply = before.dwRenderReply;
    return std::memcmp(&before, &after, sizeof before) == 0;
}

void Render(Input& in, Scenario& s) {
    const Record r = RecordOf(in);
    const std::uint8_t how = in.Byte();
    unsigned messages = in.Pick(8);  // extent, rectangle, band: any of them, in that order
    if (messages == 0) messages = 7;
    const bool renderOnly = how & 1;
    const int scaleX = 1 + static_cast<int>(in.Pick(3));
    const int scaleY = 1 + static_cast<int>(in.Pick(3));
    const bool mirrored = how & 0x80;
    // The host's own band, instead of the extent.
    const bool ownBand = how & 8;
    const RECT band = ownBand ? RectOf(in) : RECT{};

    auto rect = std::make_unique<RECT>();
    auto request = std::make_unique<DERenderRequest>();
    // The host's bytes are not zero, so that a stray write shows.
    std::memset(static_cast<void*>(request.get()), 0x5A, sizeof *request);
    request->lprcRender = how & 2 ? nullptr : rect.get();
    request->bRenderOnly = renderOnly ? TRUE : FALSE;
    const DERenderRequest lent = *request;
    const LPARAM lParam = how & 4 ? 0 : Param(request);
    s.Note("render on record %d:%s%s%s%s%s", r, renderOnly ? " alone" : "", how & 2 ? " no rectangle" : "",
           how & 4 ? " no request" : "", messages & 1 ? " extent" : "", messages & 2 ? " rect" : "");

    if (messages & 1) Send(s, r, DEM_GETRENDEREXTENT, 0, lParam);
    if (messages & 2) Send(s, r, DEM_SETRENDERRECT, 0, lParam);
    if (ownBand) *rect = band;
    if (messages & 4) {
        HDC dc = OutputDCFor(*rect, mirrored ? -scaleX : scaleX, scaleY);
        s.Note("  band (%ld,%ld,%ld,%ld) at %dx%d%s", long{rect->left}, long{rect->top}, long{rect->right},
               long{rect->bottom}, scaleX, scaleY, mirrored ? " mirrored" : "");
        SendWithDC(s, r, dc, DEM_RENDERBAND, lParam);
        HOST_SCOPE();
        sim::DeleteOutputDC(dc);
    }
    if (!OnlyAnswersWritten(lent, *request)) Finding("the engine wrote into the host's part of a render request");
}

// ---- palettes, queries, the window and the platform ---------------------------------------

void Palette(Input& in, Scenario& s) {
    switch (in.Pick(3)) {
    case 0:
        s.Note("WM_SETFOCUS");
        s.view->SendToWindow(WM_SETFOCUS);
        break;
    case 1:
        s.Note("WM_QUERYNEWPALETTE");
        s.view->SendToWindow(WM_QUERYNEWPALETTE);
        break;
    default: {
        // Another window's realization, or the view's own.
        const HWND from = in.Byte() & 1 ? s.view->Window() : s.view->HorzScroll();
        s.Note("WM_PALETTECHANGED");
        s.view->SendToWindow(WM_PALETTECHANGED, static_cast<WPARAM>(from.value));
        break;
    }
    }
}

void Query(Input& in, Scenario& s) {
    static constexpr UINT kQueries[] = {DEM_GETIMAGESIZE, DEM_GETSCROLLPOS, DEM_GETINFO};
    const UINT msg = kQueries[in.Pick(3)];
    const Record r = RecordOf(in);
    const WPARAM item = in.Byte();
    auto answer = std::make_unique<LONG[]>(2);
    s.Note("query %u", msg);
    Send(s, r, msg, item, in.Byte() & 1 ? 0 : reinterpret_cast<LPARAM>(answer.get()));
}

void Iconic(Input& in, Scenario& s) {
    const bool iconic = in.Byte() & 1;
    s.Note("iconic %d", iconic);
    HOST_SCOPE();
    sim::SetIconic(s.view->Window(), iconic);
}

// Messages whose parameters carry no pointer for the engine: the mouse, the
// engine's ignored and unlisted numbers, and the engine-wide ones again.
void Other(Input& in, Scenario& s) {
    static constexpr UINT kOthers[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_KEYUP, WM_CHAR, WM_COMMAND,
                                       WM_KILLFOCUS, DEM_TRACKCURSOR, DEM_INITENGINE, DEM_DEINITENGINE, DEM_GETINFO,
                                       1326, 1327, 1330, 1331, 1332, 1335, 1336, 1338, 1341, 1375, 1383, 1387, 1391};
    const UINT msg = kOthers[in.Pick(std::size(kOthers))];
    const Record r = RecordOf(in);
    const WPARAM wParam = in.Long();
    const LPARAM lParam = static_cast<LPARAM>(in.Long());
    s.Note("message %u", msg);
    Send(s, r, msg, wParam, lParam);
}

void Bend(Input& in, Scenario& s) { BendHostRecord(in, s); }

// The platform refuses the nth call of one kind from now on, once or for
// good; or no longer refuses anything.
void Fault(Input& in, Scenario& s) {
    static constexpr sim::Fn kFallible[] = {
        sim::Fn::GlobalAlloc, sim::Fn::LocalAlloc,  sim::Fn::CreateBitmap,      sim::Fn::CreateDIBitmap,
        sim::Fn::CreatePalette, sim::Fn::CreateCompatibleDC, sim::Fn::StretchBlt, sim::Fn::StretchDIBits,
        sim::Fn::SetDIBits,   sim::Fn::GlobalLock,  sim::Fn::SelectObject,      sim::Fn::GetDC,
        sim::Fn::CHTakeChunk, sim::Fn::CHLockSectionInfo, sim::Fn::CHGetChunk};
    const std::uint8_t how = in.Byte();
    if (how & 1) {
        s.Note("no faults");
        sim::ClearFaults();
        return;
    }
    const unsigned fn = in.Pick(std::size(kFallible));
    const int nth = 1 + in.Byte() % 64;
    s.Note("call %d of kind %u fails%s", nth, fn, how & 2 ? " and every later one" : "");
    sim::FailNth(kFallible[fn], nth, how & 2);
}

using Step = void (*)(Input&, Scenario&);

const Step kSteps[] = {Open,   ReadAhead, Close, PaintThroughWindow, PaintRect, PaintToDC, Scroll, Key, Size,
                       Rotate, Render,    Palette, Query,            Bend,      Fault,     Iconic, Other};

}  // namespace

void RunStep(Input& in, Scenario& s) { kSteps[in.Pick(std::size(kSteps))](in, s); }

void CloseAll(Scenario& s) {
    for (const Record r : {kDisplayed, kAlone}) Send(s, r, DEM_CLOSEDISPLAY);
}

}  // namespace fuzz
