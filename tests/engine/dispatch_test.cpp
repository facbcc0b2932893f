// DEProc's routing: what each message answers, what goes to DefWindowProcA,
// keyboard scrolling through the real re-entry path, the palette messages,
// the size change and the pointer-carrying queries. Views are made through
// the host; where a test needs a state that later steps would produce (ready,
// a palette, scroll maxima), it sets the record's fields directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/view.h"
#include "tests/support/fixture.h"

namespace {

using testing_support::EngineTest;

constexpr LRESULT kDefResult = 0x5A5A;

std::int64_t Value(HWND h) { return h.value; }

// One SendMessageA the engine made: message, wParam, lParam.
struct Sent {
    std::int64_t msg, wParam, lParam;
    bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Sent& s) {
    return os << "(" << s.msg << ", " << s.wParam << ", " << s.lParam << ")";
}

std::vector<Sent> EngineSends(HWND hwnd) {
    std::vector<Sent> out;
    for (const sim::Call& c : sim::TraceNamed("SendMessageA")) {
        EXPECT_EQ(c.args.at(0), Value(hwnd)) << c.ToString();
        out.push_back({c.args.at(1), c.args.at(2), c.args.at(3)});
    }
    return out;
}

class DispatchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sim::SetDefWindowProcResult(kDefResult);
    }
    // A closed view of a small image: the host part filled, the engine part zero.
    host::ViewHost& Closed() { return MakeView(testing_support::RandomImage(48, 32, 8, 7)); }
    // The same, made to look ready with the given display size, without tiles.
    host::ViewHost& Ready(int displayWidth, int displayHeight) {
        host::ViewHost& v = Closed();
        DEViewState& s = v.View();
        s.dwFlags = DEF_READY;
        s.wScale = 1;
        s.wDisplayWidth = static_cast<WORD>(displayWidth);
        s.wDisplayHeight = static_cast<WORD>(displayHeight);
        s.nClientWidth = 640;
        s.nClientHeight = 480;
        return v;
    }
    static HPALETTE FivePalette() {
        // Colours away from the static ones, so a realization maps them afresh.
        static const BYTE kRgb[5][3] = {{17, 33, 201}, {99, 12, 180}, {140, 200, 3}, {250, 101, 77}, {5, 160, 160}};
        std::vector<BYTE> block(sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = 5;
        for (int i = 0; i < 5; ++i) lp->palPalEntry[i] = {kRgb[i][0], kRgb[i][1], kRgb[i][2], PC_NOCOLLAPSE};
        return CreatePalette(lp);
    }
    // The test's palette, out of the record before the view goes, so that no
    // close deletes it as the engine's.
    static HPALETTE TakePalette(host::ViewHost& v) {
        HPALETTE pal = v.View().hPalette;
        v.View().hPalette = nullptr;
        return pal;
    }
    static bool ClientValid(HWND hwnd) {
        const RECT r = sim::UpdateBounds(hwnd);
        return r.right <= r.left || r.bottom <= r.top;
    }
    static bool WholeClientInvalid(HWND hwnd) {
        for (bool b : sim::UpdateRegion(hwnd)) {
            if (!b) return false;
        }
        return true;
    }
};

// Everything the table does not list, and the listed messages that pass some
// of their cases on, reach DefWindowProcA with their parameters unchanged,
// and its answer comes back.
TEST_F(DispatchTest, UnlistedMessagesGoToDefWindowProcWithTheirResult) {
    struct Row {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Row rows[] = {
        {WM_MOUSEMOVE, 1, 0x00200010},
        {WM_KEYDOWN, 41, 0x1234},        // the key after VK_DOWN
        {WM_KEYDOWN, 32, 0},             // the key before VK_PRIOR
        {WM_KEYDOWN, 0x10021, 0},        // VK_PRIOR only in the low word
        {WM_COMMAND, 5, 6},
        {WM_KEYUP, VK_END, 0},
        {DEM_DOCOMMAND, 9, 0x52841},     // beyond the rotation commands
        {DEM_DOCOMMAND, 9, 0x5283C},
        {1324, 0, 0}, {1326, 0, 0}, {1327, 0, 0}, {1330, 0, 0}, {1331, 0, 0}, {1332, 0, 0},
        {1335, 0, 0}, {1336, 0, 0}, {1338, 0, 0}, {1341, 0, 0}, {1375, 0, 0}, {1379, 0, 0},
        {1383, 0, 0}, {1387, 0, 0}, {1391, 0, 0}, {0x7FFF, 3, 4},
    };
    host::ViewHost& v = Closed();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "message " << row.msg << " wParam " << row.wParam);
        sim::ClearTrace();
        EXPECT_EQ(v.Engine(row.msg, row.wParam, row.lParam), kDefResult);
        const std::vector<sim::Call> calls = sim::TraceNamed("DefWindowProcA");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{Value(v.Window()), row.msg,
                                                            static_cast<std::int64_t>(row.wParam), row.lParam}));
        EXPECT_TRUE(sim::TraceNamed("SendMessageA").empty());
    }
}

// The engine's own messages and the swallowed mouse buttons answer 0 and
// never reach DefWindowProcA, on a closed view as on a ready one.
TEST_F(DispatchTest, OwnMessagesAnswerZeroWithoutDefWindowProc) {
    RECT rc = {0, 0, 100, 100};
    const LPARAM rect = reinterpret_cast<LPARAM>(&rc);
    struct Row {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Row rows[] = {
        {WM_LBUTTONDOWN, 1, 0x00100010}, {WM_LBUTTONUP, 0, 0x00100010}, {DEM_TRACKCURSOR, 0, 0},
        {DEM_DEINITENGINE, 0, 0},        {WM_SETFOCUS, 0, 0},           {WM_HSCROLL, SB_THUMBTRACK, 3},
        {WM_VSCROLL, SB_ENDSCROLL, 0},   {WM_QUERYNEWPALETTE, 0, 0},    {DEM_PAINTRECT, 0, rect},
        {DEM_PAINTTODC, 0, rect},        {DEM_SIZE, 0, rect},           {DEM_CLOSEDISPLAY, 0, 0},
        {DEM_CLOSEDISPLAY2, 0, 0},
    };
    for (bool ready : {false, true}) {
        host::ViewHost& v = ready ? Ready(100, 100) : Closed();
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "message " << row.msg << (ready ? " ready" : " closed"));
            sim::ClearTrace();
            EXPECT_EQ(v.Engine(row.msg, row.wParam, row.lParam), 0);
            EXPECT_TRUE(sim::TraceNamed("DefWindowProcA").empty());
        }
    }
}

// A record whose engine part is all zero: no tiles, not ready. Painting,
// scrolling, palettes and the size change beyond storing it touch nothing.
TEST_F(DispatchTest, ZeroEnginePartTouchesNoPlatform) {
    host::ViewHost& v = Closed();
    RECT rc = {0, 0, 200, 100};
    const LPARAM rect = reinterpret_cast<LPARAM>(&rc);
    HWND other = sim::CreateWindow({});
    sim::ClearTrace();
    EXPECT_EQ(v.Engine(DEM_PAINTRECT, 0, rect), 0);
    EXPECT_EQ(v.Engine(DEM_PAINTTODC, 0, rect), 0);
    EXPECT_EQ(v.Engine(WM_HSCROLL, SB_THUMBPOSITION, 30), 0);
    EXPECT_EQ(v.Engine(WM_VSCROLL, SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(v.Engine(WM_QUERYNEWPALETTE), 0);
    EXPECT_EQ(v.Engine(WM_PALETTECHANGED, static_cast<WPARAM>(Value(other))), 0);
    EXPECT_EQ(v.Engine(WM_SETFOCUS), 0);
    EXPECT_EQ(v.Engine(DEM_SIZE, 0, rect), 0);
    EXPECT_EQ(sim::TraceText(sim::Caller::Engine), "") << "the engine called the platform";
    EXPECT_EQ(v.View().nScrollX, 0);
    EXPECT_EQ(v.View().nClientWidth, 200);
    EXPECT_EQ(v.View().nClientHeight, 100);
}

// A null record gets 0 for everything that needs one, and nothing is called.
TEST_F(DispatchTest, NullRecordAnswersZeroAndCallsNothing) {
    RECT rc = {0, 0, 10, 10};
    const UINT messages[] = {WM_MOUSEMOVE, WM_KEYDOWN, WM_SETFOCUS, WM_PALETTECHANGED, DEM_OPENDISPLAY,
                             DEM_READAHEAD, DEM_CLOSEDISPLAY, DEM_DOCOMMAND, DEM_SIZE, DEM_PAINTRECT,
                             DEM_GETIMAGESIZE, DEM_PAINTTODC, 1391};
    for (UINT msg : messages) {
        EXPECT_EQ(DEProc(msg, VK_END, reinterpret_cast<LPARAM>(&rc), nullptr), 0) << "message " << msg;
    }
    EXPECT_TRUE(sim::Trace().empty()) << sim::TraceText(sim::Caller::Test);
}

// Each navigation key is sent to the view window as its scroll messages; the
// host's window procedure brings them back into DEProc, where a ready view
// scrolls. Sent through the window, the key takes the host's real path.
TEST_F(DispatchTest, KeysBecomeScrollMessagesThroughTheWindow) {
    struct Row {
        WPARAM key;
        std::vector<Sent> sends;
        SHORT x, y;  // the position afterwards, from (100, 100) with maxima 300 and 120
    };
    const Row rows[] = {
        {VK_PRIOR, {{WM_VSCROLL, SB_PAGEUP, 0}}, 100, 0},
        {VK_NEXT, {{WM_VSCROLL, SB_PAGEDOWN, 0}}, 100, 120},
        {VK_END, {{WM_HSCROLL, SB_THUMBPOSITION, 300}, {WM_VSCROLL, SB_THUMBPOSITION, 120}}, 300, 120},
        {VK_HOME, {{WM_HSCROLL, SB_THUMBPOSITION, 0}, {WM_VSCROLL, SB_THUMBPOSITION, 0}}, 0, 0},
        {VK_LEFT, {{WM_HSCROLL, SB_LINEUP, 0}}, 90, 100},
        {VK_UP, {{WM_VSCROLL, SB_LINEUP, 0}}, 100, 90},
        {VK_RIGHT, {{WM_HSCROLL, SB_LINEDOWN, 0}}, 110, 100},
        {VK_DOWN, {{WM_VSCROLL, SB_LINEDOWN, 0}}, 100, 110},
    };
    for (bool ready : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "key " << row.key << (ready ? " ready" : " not ready"));
            host::ViewHost& v = Ready(640 + 300, 480 + 120);
            DEViewState& s = v.View();
            if (!ready) s.dwFlags = 0;
            s.nHScrollMax = 300;
            s.nVScrollMax = 120;
            s.nScrollX = 100;
            s.nScrollY = 100;
            sim::ClearTrace();
            EXPECT_EQ(v.SendToWindow(WM_KEYDOWN, row.key), 0);
            EXPECT_EQ(EngineSends(v.Window()), row.sends);
            EXPECT_TRUE(sim::TraceNamed("DefWindowProcA").empty());
            // Not ready: the messages come back and change nothing.
            EXPECT_EQ(s.nScrollX, ready ? row.x : 100);
            EXPECT_EQ(s.nScrollY, ready ? row.y : 100);
            if (!ready) {
                EXPECT_TRUE(sim::TraceNamed("ScrollWindow").empty());
            }
        }
    }
}

// VK_END sends the maxima zero-extended from 16 bits, as the low word that
// SB_THUMBPOSITION reads back signed.
TEST_F(DispatchTest, EndSendsTheMaximaZeroExtended) {
    host::ViewHost& v = Closed();
    v.View().nHScrollMax = -1;
    v.View().nVScrollMax = -32768;
    sim::ClearTrace();
    EXPECT_EQ(v.Engine(WM_KEYDOWN, VK_END), 0);
    EXPECT_EQ(EngineSends(v.Window()),
              (std::vector<Sent>{{WM_HSCROLL, SB_THUMBPOSITION, 0xFFFF}, {WM_VSCROLL, SB_THUMBPOSITION, 0x8000}}));
}

// VK_END reads the vertical maximum only once the horizontal message has
// been handled: a window procedure that changes it meanwhile is heard.
DEViewState* gEndView = nullptr;
LRESULT CALLBACK MaxChangingProc(HWND, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_HSCROLL) gEndView->nVScrollMax = 55;
    return 0;
}

TEST_F(DispatchTest, EndReadsTheVerticalMaximumAfterTheHorizontalMessage) {
    DEViewState record{};
    gEndView = &record;
    record.hWnd = sim::CreateWindow({.wndProc = MaxChangingProc});
    record.nHScrollMax = 300;
    record.nVScrollMax = 120;
    sim::ClearTrace();
    {
        sim::CallerScope engine(sim::Caller::Engine);
        EXPECT_EQ(DEProc(WM_KEYDOWN, VK_END, 0, &record), 0);
    }
    EXPECT_EQ(EngineSends(record.hWnd),
              (std::vector<Sent>{{WM_HSCROLL, SB_THUMBPOSITION, 300}, {WM_VSCROLL, SB_THUMBPOSITION, 55}}));
    gEndView = nullptr;
}

// Focus realizes the palette in the background and puts nothing back; a
// minimized window or a view without a palette touches no DC.
TEST_F(DispatchTest, FocusRealizesThePaletteInTheBackground) {
    host::ViewHost& v = Closed();  // focus does not wait for readiness
    sim::ClearTrace();
    EXPECT_EQ(v.Engine(WM_SETFOCUS), 0);
    EXPECT_TRUE(sim::TraceNamed("GetDC").empty()) << "no palette";

    v.View().hPalette = FivePalette();
    sim::SetIconic(v.Window(), true);
    sim::ClearTrace();
    EXPECT_EQ(v.Engine(WM_SETFOCUS), 0);
    EXPECT_TRUE(sim::TraceNamed("GetDC").empty()) << "minimized";

    sim::SetIconic(v.Window(), false);
    sim::ClearTrace();
    EXPECT_EQ(v.Engine(WM_SETFOCUS), 0);
    const std::vector<sim::Call> selects = sim::TraceNamed("SelectPalette");
    ASSERT_EQ(selects.size(), 1u) << sim::TraceText(sim::Caller::Engine);
    EXPECT_EQ(selects[0].args.at(1), v.View().hPalette.value);
    EXPECT_EQ(selects[0].args.at(2), TRUE);
    EXPECT_EQ(sim::TraceNamed("RealizePalette").size(), 1u);
    EXPECT_EQ(sim::TraceNamed("ReleaseDC").size(), 1u);
    EXPECT_TRUE(sim::TraceNamed("DefWindowProcA").empty());
    DeleteObject(TakePalette(v));
}

// The palette messages: the view's own change is passed on; otherwise a ready
// view with a palette realizes it (foreground for the query, background for
// a change), puts the old palette back, and repaints all of the client when
// entries changed, answering their number.
TEST_F(DispatchTest, PaletteMessagesRealizeAndRepaintOnChange) {
    UseDevice(sim::Device::Palette256);
    struct Row {
        UINT msg;
        BOOL background;
    };
    for (const Row row : {Row{WM_QUERYNEWPALETTE, FALSE}, Row{WM_PALETTECHANGED, TRUE}}) {
        SCOPED_TRACE(testing::Message() << "message " << row.msg);
        host::ViewHost& v = Ready(100, 100);
        HWND other = sim::CreateWindow({});
        const WPARAM from = row.msg == WM_PALETTECHANGED ? static_cast<WPARAM>(Value(other)) : 0;
        HPALETTE pal = FivePalette();
        v.View().hPalette = pal;

        // Not ready: nothing, even with a palette.
        v.View().dwFlags = 0;
        sim::ClearTrace();
        EXPECT_EQ(v.Engine(row.msg, from), 0);
        EXPECT_TRUE(sim::TraceNamed("GetDC").empty());
        v.View().dwFlags = DEF_READY;

        // First realization: five entries are new to the system palette.
        ValidateRect(v.Window(), nullptr);
        sim::ClearTrace();
        const LRESULT first = v.Engine(row.msg, from);
        const std::vector<sim::Call> selects = sim::TraceNamed("SelectPalette");
        ASSERT_EQ(selects.size(), 2u) << sim::TraceText(sim::Caller::Engine);
        EXPECT_EQ(selects[0].args.at(1), pal.value);
        EXPECT_EQ(selects[0].args.at(2), row.background);
        EXPECT_EQ(selects[1].args.at(1), selects[0].result) << "the replaced palette goes back";
        EXPECT_EQ(selects[1].args.at(2), TRUE);
        EXPECT_EQ(sim::TraceNamed("ReleaseDC").size(), 1u);
        const std::vector<sim::Call> realized = sim::TraceNamed("RealizePalette");
        ASSERT_EQ(realized.size(), 1u);
        EXPECT_EQ(first, realized[0].result);
        EXPECT_EQ(first, 5);
        EXPECT_TRUE(WholeClientInvalid(v.Window()));

        // Again: nothing changes, nothing is repainted.
        ValidateRect(v.Window(), nullptr);
        EXPECT_EQ(v.Engine(row.msg, from), 0);
        EXPECT_TRUE(ClientValid(v.Window()));
        EXPECT_TRUE(sim::TraceNamed("DefWindowProcA").empty());
        DeleteObject(TakePalette(v));
    }
}

TEST_F(DispatchTest, PaletteChangeByTheViewItselfIsPassedOn) {
    host::ViewHost& v = Ready(100, 100);
    v.View().hPalette = FivePalette();
    sim::ClearTrace();
    EXPECT_EQ(v.Engine(WM_PALETTECHANGED, static_cast<WPARAM>(Value(v.Window()))), kDefResult);
    EXPECT_EQ(sim::TraceNamed("DefWindowProcA").size(), 1u);
    EXPECT_TRUE(sim::TraceNamed("GetDC").empty());
    DeleteObject(TakePalette(v));
}

// A rotation command for the rotation shown changes nothing, yet the command
// still goes to DefWindowProcA, whose answer is DEProc's.
TEST_F(DispatchTest, CommandForTheCurrentRotationOnlyPassesOn) {
    const struct {
        WORD rotation;
        LPARAM command;
    } rows[] = {{0, DECMD_ROTATE0}, {1, DECMD_ROTATE1}, {2, DECMD_ROTATE2}, {3, DECMD_ROTATE3}};
    for (const auto& row : rows) {
        host::ViewHost& v = Ready(100, 100);
        v.View().wRotation = row.rotation;
        const DEViewState before = v.View();
        sim::ClearTrace();
        EXPECT_EQ(v.Engine(DEM_DOCOMMAND, 77, row.command), kDefResult);
        const std::vector<sim::Call> calls = sim::TraceOf(sim::Caller::Engine);
        ASSERT_EQ(calls.size(), 1u) << sim::TraceText(sim::Caller::Engine);
        EXPECT_EQ(calls[0].name, "DefWindowProcA");
        EXPECT_EQ(calls[0].args.at(3), row.command);
        EXPECT_EQ(std::memcmp(&before, &v.View(), sizeof before), 0);
    }
}

// DEM_SIZE keeps the window within the image: the position falls back to the
// largest that leaves no empty strip, or 0 when the window is as large.
TEST_F(DispatchTest, SizeKeepsThePositionWithinTheImage) {
    struct Row {
        RECT client;
        SHORT x, y;        // position before
        SHORT newX, newY;  // position after
        bool repaint;
    };
    // Image 1000 x 300 at (700, 0) in a 640 x 480 window, then resized.
    const Row rows[] = {
        {{0, 0, 500, 480}, 700, 0, 500, 0, true},     // pulled back to 1000 - 500
        {{0, 0, 200, 480}, 700, 0, 700, 0, false},    // still inside
        {{0, 0, 1200, 480}, 700, 0, 0, 0, true},      // wider than the image
        {{0, 0, 1000, 480}, 700, 0, 0, 0, true},      // exactly as wide
        {{50, 20, 550, 220}, 700, 90, 500, 90, true}, // offset rectangle; 300 - 200 = 100 keeps y 90
        {{0, 0, 500, 250}, 500, 90, 500, 50, true},   // vertical pull-back alone
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "client " << row.client.right - row.client.left << "x"
                                        << row.client.bottom - row.client.top);
        host::ViewHost& v = Ready(1000, 300);
        DEViewState& s = v.View();
        s.nScrollX = row.x;
        s.nScrollY = row.y;
        ValidateRect(v.Window(), nullptr);
        RECT rc = row.client;
        EXPECT_EQ(v.Engine(DEM_SIZE, 0, reinterpret_cast<LPARAM>(&rc)), 0);
        EXPECT_EQ(s.nClientWidth, rc.right - rc.left);
        EXPECT_EQ(s.nClientHeight, rc.bottom - rc.top);
        EXPECT_EQ(s.nScrollX, row.newX);
        EXPECT_EQ(s.nScrollY, row.newY);
        EXPECT_EQ(WholeClientInvalid(v.Window()), row.repaint);
        if (!row.repaint) {
            EXPECT_TRUE(ClientValid(v.Window()));
        }
        // The scroll bars follow the new size either way.
        EXPECT_EQ(s.nHScrollMax, std::max(0, 1000 - (rc.right - rc.left)));
    }
}

// Not ready: only the client size is stored, computed on 16 bits.
TEST_F(DispatchTest, SizeOnAViewNotReadyStoresOnlyTheClientSize) {
    host::ViewHost& v = Closed();
    v.View().nScrollX = 700;
    v.View().wDisplayWidth = 1000;
    ValidateRect(v.Window(), nullptr);
    RECT rc = {-5, 10, 70000 - 5, 10 + 300};  // 70000 wide: 4464 on 16 bits
    sim::ClearTrace();
    EXPECT_EQ(v.Engine(DEM_SIZE, 0, reinterpret_cast<LPARAM>(&rc)), 0);
    EXPECT_EQ(v.View().nClientWidth, 4464);
    EXPECT_EQ(v.View().nClientHeight, 300);
    EXPECT_EQ(v.View().nScrollX, 700);
    EXPECT_EQ(sim::TraceText(sim::Caller::Engine), "");
    EXPECT_TRUE(ClientValid(v.Window()));
}

// The two pair queries: sizes zero-extended, positions sign-extended; a null
// pointer gets nothing written and the answer 0.
TEST_F(DispatchTest, PairQueriesExtendAsTheirFieldsAreSigned) {
    host::ViewHost& v = Closed();
    DEViewState& s = v.View();
    s.wImageWidth = 0xFFFF;
    s.wImageHeight = 0x8000;
    s.nScrollX = -5;
    s.nScrollY = -32768;
    LONG pair[2] = {7, 7};
    EXPECT_EQ(v.Engine(DEM_GETIMAGESIZE, 0, reinterpret_cast<LPARAM>(pair)), 1);
    EXPECT_EQ(pair[0], 65535);
    EXPECT_EQ(pair[1], 32768);
    EXPECT_EQ(v.Engine(DEM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(pair)), 1);
    EXPECT_EQ(pair[0], -5);
    EXPECT_EQ(pair[1], -32768);
    EXPECT_EQ(v.Engine(DEM_GETIMAGESIZE, 0, 0), 0);
    EXPECT_EQ(v.Engine(DEM_GETSCROLLPOS, 0, 0), 0);
}

// Messages whose lParam points into host memory do nothing with a null one,
// even on a view that would act on them (the sanitizers watch the rest).
TEST_F(DispatchTest, NullPointerParametersAreRefused) {
    host::ViewHost& v = Ready(1000, 300);
    v.View().wTileCount = 1;  // would paint, had it a rectangle
    v.View().nClientWidth = 77;
    const UINT messages[] = {DEM_PAINTRECT, DEM_SIZE, DEM_PAINTTODC};
    sim::ClearTrace();
    for (UINT msg : messages) EXPECT_EQ(v.Engine(msg, 0, 0), 0) << "message " << msg;
    EXPECT_EQ(sim::TraceText(sim::Caller::Engine), "");
    EXPECT_EQ(v.View().nClientWidth, 77);
    v.View().wTileCount = 0;
}

}  // namespace
