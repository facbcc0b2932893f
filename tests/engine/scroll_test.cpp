// Scrolling: the new-position rules on both axes, what the engine asks of
// the window and the controls, the repaint of the exposed strip, the
// navigation keys through the host's window procedure, and the size change.
#include <string>
#include <vector>

#include "display/scroll.h"
#include "tests/support/fixture.h"

namespace {

using testing_support::EngineTest;
using testing_support::ExpectedWindow;
using testing_support::RandomImage;
using testing_support::SameImage;

constexpr std::uint32_t kBackground = 0x808080;  // the host's default class brush

std::string CallText(const std::string& name, const std::vector<std::int64_t>& args) {
    std::string text = name;
    for (std::size_t i = 0; i < args.size(); ++i) text += (i ? "," : " ") + std::to_string(args[i]);
    return text;
}

// The engine's calls as "Name a,b,c", handles by value, for sequence checks.
std::vector<std::string> EngineCalls() {
    std::vector<std::string> out;
    for (const sim::Call& call : sim::TraceOf(sim::Caller::Engine)) out.push_back(CallText(call.name, call.args));
    return out;
}

std::int64_t H(HWND hwnd) { return hwnd.value; }

class ScrollTest : public EngineTest {
protected:
    // An 8-bit image opened and ready in a client of the given size.
    host::ViewHost& OpenReady(int width, int height, int clientWidth, int clientHeight, int rows = 64) {
        host::ViewHost& v = MakeView(RandomImage(width, height, 8, 7), {rows, 0}, host::Readiness::AllAtOnce,
                                     {clientWidth, clientHeight});
        v.Open();
        return v;
    }

    static void Thumb(host::ViewHost& v, UINT msg, int pos) {
        v.Engine(msg, SB_THUMBPOSITION, static_cast<LPARAM>(pos & 0xFFFF));
    }
};

// The new-position table, on one axis and then the other. Both maxima are
// 600 (image 1000, client 400). The high word of wParam holds junk, as a
// Win32 notification would hold the thumb there: the engine must ignore it.
TEST_F(ScrollTest, NewPositionRulesOnBothAxes) {
    struct Case {
        const char* name;
        int code;
        LPARAM lParam;
        int from;
        int to;
    };
    const Case cases[] = {
        {"line down", SB_LINEDOWN, 0, 300, 310},
        {"line down stops at the maximum", SB_LINEDOWN, 0, 595, 600},
        {"line down at the maximum", SB_LINEDOWN, 0, 600, 600},
        {"line down to the maximum minus 1", SB_LINEDOWN, 0, 589, 599},
        {"page down to the maximum minus 1", SB_PAGEDOWN, 0, 199, 599},
        {"line up to 1", SB_LINEUP, 0, 11, 1},
        {"page up to 1", SB_PAGEUP, 0, 401, 1},
        {"line down from past the maximum", SB_LINEDOWN, 0, 700, 600},
        {"line up", SB_LINEUP, 0, 300, 290},
        {"line up stops at 0", SB_LINEUP, 0, 5, 0},
        {"line up at 0", SB_LINEUP, 0, 0, 0},
        {"line up from -1", SB_LINEUP, 0, -1, 0},
        {"page down", SB_PAGEDOWN, 0, 100, 500},
        {"page down stops at the maximum", SB_PAGEDOWN, 0, 300, 600},
        {"page up", SB_PAGEUP, 0, 500, 100},
        {"page up stops at 0", SB_PAGEUP, 0, 300, 0},
        {"thumb", SB_THUMBPOSITION, 250, 0, 250},
        {"thumb past the maximum", SB_THUMBPOSITION, 700, 0, 700},
        {"thumb 0xFFFF is -1", SB_THUMBPOSITION, 0xFFFF, 0, -1},
        {"thumb reads the low word of lParam", SB_THUMBPOSITION, 0x00550000 | 123, 0, 123},
        {"thumb track", SB_THUMBTRACK, 450, 300, 300},
        {"top", SB_TOP, 0, 300, 300},
        {"bottom", SB_BOTTOM, 0, 300, 300},
        {"end scroll", SB_ENDSCROLL, 0, 300, 300},
    };
    for (const bool horizontal : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(horizontal ? "horizontal, " : "vertical, ") + c.name);
            host::ViewHost& v = OpenReady(1000, 1000, 400, 400);
            const UINT msg = horizontal ? WM_HSCROLL : WM_VSCROLL;
            const HWND control = horizontal ? v.HorzScroll() : v.VertScroll();
            SHORT& pos = horizontal ? v.View().nScrollX : v.View().nScrollY;
            const SHORT& other = horizontal ? v.View().nScrollY : v.View().nScrollX;
            Thumb(v, msg, c.from);
            ASSERT_EQ(pos, c.from);
            sim::ClearTrace();

            EXPECT_EQ(v.Engine(msg, MAKEWPARAM(c.code, 0x1234), c.lParam), 0);

            EXPECT_EQ(pos, c.to);
            EXPECT_EQ(other, 0);
            if (c.to == c.from) {
                // Nothing at all: no scrolling, no repaint, no thumb.
                EXPECT_EQ(EngineCalls(), std::vector<std::string>{});
                continue;
            }
            const int delta = c.from - c.to;
            // 16 tiles: more than the engine repaints at once.
            EXPECT_EQ(EngineCalls(),
                      (std::vector<std::string>{
                          CallText("ScrollWindow", {H(v.Window()), horizontal ? delta : 0, horizontal ? 0 : delta, 0, 0}),
                          CallText("IsWindowEnabled", {H(control)}),
                          CallText("SetScrollPos", {H(control), SB_CTL, c.to, 1}),
                      }));
        }
    }
}

// An axis whose image fits: maximum and position 0, control disabled; line
// and page requests do nothing, a thumb still moves the view but leaves the
// disabled control's thumb alone.
TEST_F(ScrollTest, AxisThatFitsHasADisabledControl) {
    host::ViewHost& v = OpenReady(1000, 300, 400, 400, 16);  // 19 tiles: no repaint at once
    EXPECT_EQ(v.View().nVScrollMax, 0);
    const sim::ScrollBarState vbar = sim::ScrollBar(v.VertScroll());
    EXPECT_FALSE(vbar.enabled);
    const sim::ScrollBarState hbar = sim::ScrollBar(v.HorzScroll());
    EXPECT_TRUE(hbar.enabled);
    EXPECT_EQ(hbar.min, 0);
    EXPECT_EQ(hbar.max, 600);

    sim::ClearTrace();
    for (const int code : {SB_LINEDOWN, SB_PAGEDOWN, SB_LINEUP, SB_PAGEUP}) v.Engine(WM_VSCROLL, code);
    EXPECT_EQ(v.View().nScrollY, 0);
    EXPECT_EQ(EngineCalls(), std::vector<std::string>{});

    v.Engine(WM_VSCROLL, SB_THUMBPOSITION, 50);
    EXPECT_EQ(v.View().nScrollY, 50);
    EXPECT_EQ(EngineCalls(), (std::vector<std::string>{
                                 CallText("ScrollWindow", {H(v.Window()), 0, -50, 0, 0}),
                                 CallText("IsWindowEnabled", {H(v.VertScroll())}),
                             }));

    // The next pass sets the scroll bars up again: the axis fits, so its position is 0.
    v.Engine(DEM_READAHEAD);
    LONG pos[2] = {-1, -1};
    v.Engine(DEM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(pos));
    EXPECT_EQ(pos[1], 0);
}

// Scroll steps on an image of 8 tiles repaint at once through UpdateWindow;
// on 9 tiles the exposed strip waits for the paint cycle. Either way the
// window then shows the image at the new position, pixel for pixel: what
// ScrollWindow moved plus what the repaint drew.
TEST_F(ScrollTest, WindowShowsTheImageAtTheNewPosition) {
    struct Step {
        UINT msg;
        int code;
        LPARAM lParam;
    };
    const Step steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, 0},
        {WM_HSCROLL, SB_PAGEDOWN, 0},
        {WM_VSCROLL, SB_THUMBPOSITION, 45},  // past both images' maxima: background shows below
        {WM_HSCROLL, SB_LINEUP, 0},
        {WM_VSCROLL, SB_PAGEUP, 0},
    };
    for (const int tiles : {8, 9}) {
        SCOPED_TRACE(std::to_string(tiles) + " tiles");
        const host::Image image = RandomImage(100, 8 * tiles, 8, 11);
        host::ViewHost& v = MakeView(image, {8, 0}, host::Readiness::AllAtOnce, {50, 30});
        v.Open();
        v.Paint();
        ASSERT_EQ(v.View().wTileCount, tiles);
        for (const Step& s : steps) {
            sim::ClearTrace();
            v.Engine(s.msg, s.code, s.lParam);
            const bool immediate = tiles <= 8;
            EXPECT_EQ(sim::TraceNamed("UpdateWindow").size(), immediate ? 1u : 0u);
            const RECT pending = sim::UpdateBounds(v.Window());
            EXPECT_EQ(pending.right <= pending.left || pending.bottom <= pending.top, immediate);
            if (!immediate) v.Paint();
            EXPECT_TRUE(SameImage(ExpectedWindow(image, 50, 30, -v.View().nScrollX, -v.View().nScrollY, kBackground),
                                  sim::Snapshot(v.Window())))
                << "at " << v.View().nScrollX << ", " << v.View().nScrollY;
        }
    }
}

// The eight keys through the host's window procedure: the engine sends
// itself scroll messages, which re-enter it through the window. On a view
// that is not ready the messages still go out and change nothing.
TEST_F(ScrollTest, NavigationKeysReenterThroughTheWindow) {
    struct Send {
        UINT msg;
        int code;
        bool toMaximum;  // lParam is that axis's maximum, else 0
    };
    struct Case {
        const char* name;
        int key;
        std::vector<Send> sends;
        int x;  // position on a ready view from (300, 300)
        int y;
    };
    const Case cases[] = {
        {"page up", VK_PRIOR, {{WM_VSCROLL, SB_PAGEUP, false}}, 300, 0},
        {"page down", VK_NEXT, {{WM_VSCROLL, SB_PAGEDOWN, false}}, 300, 600},
        {"end", VK_END, {{WM_HSCROLL, SB_THUMBPOSITION, true}, {WM_VSCROLL, SB_THUMBPOSITION, true}}, 600, 600},
        {"home", VK_HOME, {{WM_HSCROLL, SB_THUMBPOSITION, false}, {WM_VSCROLL, SB_THUMBPOSITION, false}}, 0, 0},
        {"left", VK_LEFT, {{WM_HSCROLL, SB_LINEUP, false}}, 290, 300},
        {"up", VK_UP, {{WM_VSCROLL, SB_LINEUP, false}}, 300, 290},
        {"right", VK_RIGHT, {{WM_HSCROLL, SB_LINEDOWN, false}}, 310, 300},
        {"down", VK_DOWN, {{WM_VSCROLL, SB_LINEDOWN, false}}, 300, 310},
    };
    for (const bool ready : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ready ? "ready, " : "not ready, ") + c.name);
            host::ViewHost& v = MakeView(RandomImage(1000, 1000, 8, 3), {64, 0},
                                         ready ? host::Readiness::AllAtOnce : host::Readiness::OneAtATime, {400, 400});
            v.Open();
            if (ready) {
                Thumb(v, WM_HSCROLL, 300);
                Thumb(v, WM_VSCROLL, 300);
            }
            sim::ClearTrace();

            EXPECT_EQ(v.SendToWindow(WM_KEYDOWN, c.key), 0);

            const int maximum = ready ? 600 : 0;
            std::vector<std::string> expected;
            for (const Send& s : c.sends)
                expected.push_back(
                    CallText("SendMessageA", {H(v.Window()), s.msg, s.code, s.toMaximum ? maximum : 0}));
            std::vector<std::string> sent;
            for (const std::string& call : EngineCalls())
                if (call.rfind("SendMessageA ", 0) == 0) sent.push_back(call);
            EXPECT_EQ(sent, expected);
            EXPECT_EQ(v.View().nScrollX, ready ? c.x : 0);
            EXPECT_EQ(v.View().nScrollY, ready ? c.y : 0);
            EXPECT_EQ(sim::TraceNamed("ScrollWindow").empty(), !ready);
        }
    }
}

// DEM_SIZE end to end: a 1000-pixel-wide image shown from 700, in a window
// higher than the image, made narrower or wider.
TEST_F(ScrollTest, SizeChangeKeepsThePositionInsideTheImage) {
    struct Case {
        int clientWidth;
        int x;            // position afterwards
        bool invalidate;  // the whole client
        int maximum;
    };
    const Case cases[] = {
        {500, 500, true, 500},   // pulled back so that no empty strip shows
        {200, 700, false, 800},  // still inside: kept, nothing repainted
        {1200, 0, true, 0},      // the image fits: position 0, control disabled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientWidth);
        host::ViewHost& v = OpenReady(1000, 50, 400, 100);
        Thumb(v, WM_HSCROLL, 700);
        sim::ClearTrace();

        v.Resize(c.clientWidth, 100);

        EXPECT_EQ(v.View().nClientWidth, c.clientWidth);
        EXPECT_EQ(v.View().nScrollX, c.x);
        EXPECT_EQ(v.View().nHScrollMax, c.maximum);
        EXPECT_EQ(v.View().nScrollY, 0);
        const auto invalidations = sim::TraceNamed("InvalidateRect");
        ASSERT_EQ(invalidations.size(), c.invalidate ? 1u : 0u);
        if (c.invalidate) {
            EXPECT_EQ(invalidations[0].args[1], 0) << "the whole client, not a rectangle";
        }
        const sim::ScrollBarState bar = sim::ScrollBar(v.HorzScroll());
        EXPECT_EQ(bar.enabled, c.maximum > 0);
        if (c.maximum > 0) {
            EXPECT_EQ(bar.max, c.maximum);
        }
        EXPECT_TRUE(sim::TraceNamed("ScrollWindow").empty());
    }
}

TEST_F(ScrollTest, SizeChangeBeforeReadyOnlyStoresTheClientSize) {
    host::ViewHost& v = MakeView(RandomImage(1000, 1000, 8, 3), {64, 0}, host::Readiness::OneAtATime, {400, 400});
    v.Open();
    v.ReadAhead();
    sim::ClearTrace();

    v.Resize(300, 200);

    EXPECT_EQ(v.View().nClientWidth, 300);
    EXPECT_EQ(v.View().nClientHeight, 200);
    EXPECT_EQ(EngineCalls(), std::vector<std::string>{});
}

// The set-up order: both thumbs first, on the controls enabled at that
// moment, then enable and range each control. A position past the new
// maximum is lowered to it without moving the window contents.
TEST_F(ScrollTest, UpdateScrollBarsSetsThumbsBeforeRanges) {
    host::ViewHost& v = OpenReady(1000, 800, 400, 400);
    DEViewState& view = v.View();
    view.nScrollX = 700;
    view.nScrollY = 650;
    sim::ClearTrace();
    {
        sim::CallerScope engine(sim::Caller::Engine);
        DEUpdateScrollBars(&view);
    }
    EXPECT_EQ(view.nScrollX, 600);
    EXPECT_EQ(view.nScrollY, 400);
    const std::int64_t h = H(v.HorzScroll());
    const std::int64_t vs = H(v.VertScroll());
    EXPECT_EQ(EngineCalls(), (std::vector<std::string>{
                                 CallText("IsWindowEnabled", {vs}),
                                 CallText("SetScrollPos", {vs, SB_CTL, 400, 1}),
                                 CallText("IsWindowEnabled", {h}),
                                 CallText("SetScrollPos", {h, SB_CTL, 600, 1}),
                                 CallText("EnableWindow", {vs, 1}),
                                 CallText("IsWindowEnabled", {vs}),
                                 CallText("SetScrollRange", {vs, SB_CTL, 0, 400, 1}),
                                 CallText("EnableWindow", {h, 1}),
                                 CallText("IsWindowEnabled", {h}),
                                 CallText("SetScrollRange", {h, SB_CTL, 0, 600, 1}),
                             }));
}

}  // namespace
