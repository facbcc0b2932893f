// USER as the engine and the host use it: windows and their properties,
// synchronous messages, scroll-bar controls, cursors and rectangles.
// Written against the Win32 API; sim:: calls stand for what a user or the
// window manager would do.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/sim.h"

// Found by argument-dependent lookup, as RECT lives in the global namespace.
static bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// GoogleTest prints the operands of a failed EXPECT_EQ through this, so a mismatch reads as
// (left,top,right,bottom) instead of raw bytes.
static std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

namespace {

struct Message {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A window procedure that logs what it gets and answers through `handler`.
std::vector<Message> received;
// Shared by every window that MakeWindow creates. While it is empty, each message is logged and
// answered with 0.
std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler;

LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Logged before the handler runs, so when a handler sends again the outer message stands ahead
    // of the nested one in `received`.
    received.push_back(Message{hwnd, msg, wParam, lParam});
    return handler ? handler(hwnd, msg, wParam, lParam) : 0;
}

class User : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        received.clear();
        handler = nullptr;
    }
    void TearDown() override { handler = nullptr; }

    HWND MakeWindow(int width = 40, int height = 30) {
        sim::WindowDesc desc;
        desc.clientWidth = width;
        desc.clientHeight = height;
        desc.wndProc = LoggingProc;
        return sim::CreateWindow(desc);
    }
    // The only misuse recorded mentions `what`; clears the record.
    void ExpectOneMisuse(const std::string& what) {
        // ASSERT leaves only this helper, not the calling test. It keeps [0] from being read on an
        // empty record; after a failure here the record is not cleared, so later misuse checks in
        // the same test are likely to fail too.
        ASSERT_EQ(sim::Misuse().size(), 1u);
        EXPECT_NE(sim::Misuse()[0].find(what), std::string::npos) << sim::Misuse()[0];
        // Lets a test check several bad calls in turn, each against a count of one. A bad call
        // left unchecked makes the next check see two.
        sim::ClearMisuse();
    }
};

TEST_F(User, WindowProperties) {
    HWND hwnd = MakeWindow(40, 30);
    RECT rc;
    ASSERT_TRUE(GetClientRect(hwnd, &rc));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 40);
    EXPECT_EQ(rc.bottom, 30);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(GetParent(hwnd), nullptr);

    int record = 0;
    // SetWindowLongPtrA returns the previous value, which is 0 on a new window. An address is
    // stored because the slot must hold a full pointer.
    EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&record)), 0);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&record));

    // EnableWindow answers whether the window was disabled before.
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    EXPECT_FALSE(EnableWindow(hwnd, FALSE));
    EXPECT_TRUE(EnableWindow(hwnd, FALSE));
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(EnableWindow(hwnd, TRUE));
    EXPECT_TRUE(IsWindowEnabled(hwnd));

    EXPECT_FALSE(IsIconic(hwnd));
    sim::SetIconic(hwnd, true);
    EXPECT_TRUE(IsIconic(hwnd));

    // The window is still iconic here, and the client rectangle must report the new size all the
    // same.
    sim::ResizeClient(hwnd, 25, 60);
    ASSERT_TRUE(GetClientRect(hwnd, &rc));
    EXPECT_EQ(rc.right, 25);
    EXPECT_EQ(rc.bottom, 60);
    EXPECT_TRUE(sim::Misuse().empty());
}

TEST_F(User, DestroyingAWindowDestroysItsChildrenAndDeadHandlesAreRecorded) {
    HWND hwnd = MakeWindow();
    HWND bar = sim::CreateScrollBar(hwnd, true);
    EXPECT_EQ(GetParent(bar), hwnd);
    // The control counts as a window too: parent plus bar makes 2.
    EXPECT_EQ(sim::LiveObjects(sim::Kind::Window).count, 2);

    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_FALSE(IsWindow(hwnd));
    // The bar was never destroyed by name; it must go with its parent.
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(sim::LiveObjects(sim::Kind::Window).count, 0);
    EXPECT_TRUE(sim::Misuse().empty());  // IsWindow is the way to ask

    EXPECT_FALSE(InvalidateRect(hwnd, nullptr, TRUE));
    // Read directly after the failing call, before another API call can replace the error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    ExpectOneMisuse("InvalidateRect: freed handle");
    // This handle value was never obtained from a create call, so the record must say unknown,
    // whereas a destroyed window is reported as freed.
    EXPECT_EQ(SendMessageA(HWND(0x4242u), WM_USER, 0, 0), 0);
    ExpectOneMisuse("SendMessageA: unknown handle");
    EXPECT_FALSE(DestroyWindow(hwnd));
    ExpectOneMisuse("DestroyWindow: freed handle");
}

TEST_F(User, SendMessageIsSynchronousAndReentrant) {
    HWND hwnd = MakeWindow();
    // WM_USER with n: sends itself n - 1 and answers one more than that.
    handler = [](HWND h, UINT msg, WPARAM n, LPARAM) -> LRESULT {
        if (msg != WM_USER) return 0;
        return n == 0 ? 100 : SendMessageA(h, WM_USER, n - 1, 0) + 1;
    };
    // The sends go 3, 2, 1, 0. The innermost answers 100 and each level adds one on the way back:
    // 101, 102, 103.
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 3, 0), 103);
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[3].wParam, 0u);

    // The outer call comes first in the trace, each with its own result.
    auto sends = sim::TraceNamed("SendMessageA", sim::Caller::Test);
    ASSERT_EQ(sends.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // args[2] is wParam, after the window and the message. Entry 0 is the outer send (3,
        // result 103) and entry 3 the innermost (0, result 100). A call thus takes its place in
        // the trace when it starts, though its result is known only after the nested ones have
        // finished.
        EXPECT_EQ(sends[i].args[2], 3 - i);
        EXPECT_EQ(sends[i].result, 103 - i);
    }

    // A scroll-bar control has no procedure of its own.
    HWND bar = sim::CreateScrollBar(hwnd, false);
    // Drops the four messages logged above, so that the empty check speaks only of the send to the
    // bar.
    received.clear();
    EXPECT_EQ(SendMessageA(bar, WM_USER, 0, 0), 0);
    EXPECT_TRUE(received.empty());
}

TEST_F(User, DefWindowProcAnswersWhatItIsToldToAndDoesNothingElse) {
    HWND hwnd = MakeWindow();
    EXPECT_EQ(DefWindowProcA(hwnd, WM_ERASEBKGND, 0, 0), 0);
    sim::SetDefWindowProcResult(7);
    EXPECT_EQ(DefWindowProcA(hwnd, WM_PAINT, 0, 0), 7);
    // The real DefWindowProc validates the window on WM_PAINT. Here a new window's pending update
    // must survive the call, so a non-zero right edge is expected.
    EXPECT_NE(sim::UpdateBounds(hwnd).right, 0) << "the update region is untouched";
    // Reset also takes back the answer of 7 set above, so the next call gives 0 again.
    sim::Reset();
    EXPECT_EQ(DefWindowProcA(nullptr, WM_PAINT, 0, 0), 0);
}

// ---- scroll-bar controls -------------------------------------------------------------

TEST_F(User, ScrollBarRangeAndPositionStayConsistent) {
    HWND bar = sim::CreateScrollBar(MakeWindow(), true);
    sim::ScrollBarState s = sim::ScrollBar(bar);
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, 0);
    EXPECT_EQ(s.pos, 0);

    // The steps run in order on one control, and each expects the state the step before it left.
    // Moving or removing a row changes what later rows must return.
    struct Step {
        const char* what;
        int min, max;  // SetScrollRange when min <= max ...
        int pos;       // ... else SetScrollPos(pos)
        // Checked only in position steps. Example: with 300 set in 0..600, asking for 700 returns
        // 300 and leaves the position at 600.
        int returned;  // SetScrollPos's result (the previous position)
        int expectPos;
        int expectMin, expectMax;
    };
    const Step steps[] = {
        {"a position beyond a 0..0 range stays 0", 1, 0, 50, 0, 0, 0, 0},
        {"range 0..600", 0, 600, 0, 0, 0, 0, 600},
        {"inside the range", 1, 0, 300, 0, 300, 0, 600},
        {"beyond the maximum: held at it", 1, 0, 700, 300, 600, 0, 600},
        {"below the minimum: held at it", 1, 0, -1, 600, 0, 0, 600},
        {"back to 500", 1, 0, 500, 0, 500, 0, 600},
        {"a smaller range moves the position into it", 0, 200, 0, 0, 200, 0, 200},
        {"a range above the position raises it", 250, 400, 0, 0, 250, 250, 400},
    };
    for (const Step& st : steps) {
        // Position steps carry min 1 and max 0 as their marker, so this table cannot express an
        // inverted range; ScrollBarMisuse covers that case.
        if (st.min <= st.max) {
            EXPECT_TRUE(SetScrollRange(bar, SB_CTL, st.min, st.max, TRUE)) << st.what;
        } else {
            EXPECT_EQ(SetScrollPos(bar, SB_CTL, st.pos, TRUE), st.returned) << st.what;
        }
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), st.expectPos) << st.what;
        // -99 is not an expected bound in any row, so a call that leaves its outputs unwritten
        // fails the checks below.
        int mn = -99, mx = -99;
        EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &mn, &mx));
        EXPECT_EQ(mn, st.expectMin) << st.what;
        EXPECT_EQ(mx, st.expectMax) << st.what;
    }
    EXPECT_TRUE(sim::Misuse().empty());

    // A disabled control keeps its position and still takes a new one.
    EXPECT_FALSE(EnableWindow(bar, FALSE));
    // 250 is where the last step left the position, and 300 lies within its range 250..400, so it
    // is taken unchanged.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 300, TRUE), 250);
    s = sim::ScrollBar(bar);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.pos, 300);
}

TEST_F(User, ScrollBarMisuse) {
    HWND hwnd = MakeWindow();
    HWND bar = sim::CreateScrollBar(hwnd, false);
    // The range has to come first: in the initial 0..0 range the position 5 would be held at 0,
    // and the later check that the position drops to 0 would prove nothing.
    SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
    SetScrollPos(bar, SB_CTL, 5, TRUE);

    // An inverted range becomes 0..0 (and takes the position with it).
    EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 10, 5, TRUE));
    // The call still returns TRUE, so the record is the only sign of the bad range.
    ExpectOneMisuse("invalid range 10..5");
    EXPECT_EQ(sim::ScrollBar(bar).max, 0);
    EXPECT_EQ(sim::ScrollBar(bar).pos, 0);

    EXPECT_FALSE(SetScrollRange(bar, SB_HORZ, 0, 10, TRUE));
    ExpectOneMisuse("only SB_CTL");
    // The reverse of the case above: the bar type is right, but the handle is an ordinary window
    // rather than a scroll-bar control.
    EXPECT_EQ(SetScrollPos(hwnd, SB_CTL, 3, TRUE), 0);
    ExpectOneMisuse("only SB_CTL");
}

TEST_F(User, ScrollBarNotifiesItsParentInWin32Form) {
    HWND hwnd = MakeWindow();
    HWND horz = sim::CreateScrollBar(hwnd, true);
    HWND vert = sim::CreateScrollBar(hwnd, false);
    handler = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 9; };

    // The 9 comes from the parent's handler, which shows that the notification is sent
    // synchronously and its answer passed back.
    EXPECT_EQ(sim::NotifyScroll(horz, SB_THUMBPOSITION, 700), 9);
    sim::NotifyScroll(vert, SB_LINEDOWN, 0);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].hwnd, hwnd);
    EXPECT_EQ(received[0].msg, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(LOWORD(received[0].wParam), SB_THUMBPOSITION);
    // wParam packs the scroll code in its low word and the thumb position in its high word, so a
    // position has only 16 bits here.
    EXPECT_EQ(HIWORD(received[0].wParam), 700);
    // lParam names the control, which lets a parent with several bars tell them apart.
    EXPECT_EQ(received[0].lParam, static_cast<LPARAM>(horz.value));
    EXPECT_EQ(received[1].msg, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(LOWORD(received[1].wParam), SB_LINEDOWN);
    // The control does not move its own thumb.
    EXPECT_EQ(sim::ScrollBar(horz).pos, 0);
}

// ---- cursors ---------------------------------------------------------------------------

TEST_F(User, Cursors) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_TRUE(arrow);
    ASSERT_TRUE(wait);
    EXPECT_FALSE(arrow == wait);
    // System cursors are shared: loading the same one again gives the same handle.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);

    EXPECT_EQ(sim::CurrentCursor(), 0);
    EXPECT_EQ(SetCursor(wait), nullptr);
    // CurrentCursor reports the resource number of the cursor rather than its handle, and 0 when
    // none is set.
    EXPECT_EQ(sim::CurrentCursor(), 32514);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(sim::CurrentCursor(), 32512);
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_EQ(sim::CurrentCursor(), 0);

    // Loading a system cursor makes the engine own nothing.
    {
        sim::CallerScope engine(sim::Caller::Engine);
        SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)));
    }
    EXPECT_EQ(sim::LiveObjects(sim::Kind::Cursor, sim::Caller::Engine).count, 0);
    EXPECT_EQ(sim::DescribeLive(sim::Caller::Engine), "");
    EXPECT_TRUE(sim::Misuse().empty());

    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    ExpectOneMisuse("LoadCursorA");
    EXPECT_EQ(SetCursor(HCURSOR(0x5555u)), nullptr);
    ExpectOneMisuse("SetCursor: unknown handle");
    // 32513 was set in the engine scope above; neither the failed load nor the failed SetCursor
    // may disturb it.
    EXPECT_EQ(sim::CurrentCursor(), 32513) << "a bad handle leaves the cursor";

    sim::Reset();
    EXPECT_EQ(sim::CurrentCursor(), 0);
}

// ---- rectangles ------------------------------------------------------------------------

TEST(Rects, IntersectAndUnion) {
    // These tests use TEST without the fixture, so no SetUp runs and they must reset the machine
    // themselves for the misuse count to start at zero.
    sim::Reset();
    struct Case {
        RECT a, b;
        BOOL intersects;
        RECT intersection;
        RECT united;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}, {0, 0, 20, 20}},       // overlap
        {{0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}, {0, 0, 10, 10}},           // inside
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},       // touching edges
        {{0, 0, 10, 10}, {30, 30, 40, 40}, FALSE, {0, 0, 0, 0}, {0, 0, 40, 40}},      // apart
        {{-5, -5, 5, 5}, {-10, 0, 0, 10}, TRUE, {-5, 0, 0, 5}, {-10, -5, 5, 10}},     // negative
        {{3, 3, 3, 9}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 10, 10}},          // empty one is ignored
        {{5, 5, 1, 1}, {6, 6, 2, 2}, FALSE, {0, 0, 0, 0}, {0, 0, 0, 0}},              // both inverted
    };
    for (const Case& c : cases) {
        // Filled with -1 so that the all-zero result expected when nothing intersects must really
        // be written by the call.
        RECT out{-1, -1, -1, -1};
        // Right and bottom edges are exclusive. For the touching pair the larger left is 10 and
        // the smaller right is 10, which leaves no width and so no intersection.
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.intersects) << c.a << c.b;
        EXPECT_EQ(out, c.intersection) << c.a << c.b;
        out = RECT{-1, -1, -1, -1};
        // The expected return value is derived from the table: UnionRect gives FALSE only where
        // the union is all zero, as in the row with both operands inverted.
        EXPECT_EQ(UnionRect(&out, &c.a, &c.b), !(c.united == RECT{0, 0, 0, 0})) << c.a << c.b;
        EXPECT_EQ(out, c.united) << c.a << c.b;
        // Either operand may be the destination.
        RECT inPlace = c.a;
        // An implementation that writes one edge of the destination before it has read all of the
        // source would fail here.
        IntersectRect(&inPlace, &inPlace, &c.b);
        EXPECT_EQ(inPlace, c.intersection) << c.a << c.b;
    }
    EXPECT_TRUE(sim::Misuse().empty());
}

TEST(Rects, SetEmptyAndOffset) {
    sim::Reset();
    RECT r;
    EXPECT_TRUE(SetRect(&r, 1, 2, 3, 4));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(r, (RECT{1, 2, 3, 4}));
    EXPECT_FALSE(IsRectEmpty(&r));
    EXPECT_TRUE(OffsetRect(&r, -10, 5));
    // Both x values move by -10 and both y values by 5: 1 and 3 become -9 and -7, 2 and 4 become 7
    // and 9.
    EXPECT_EQ(r, (RECT{-9, 7, -7, 9}));
    RECT far{0, 0, 1, 1};
    OffsetRect(&far, INT_MAX, 0);  // wraps as 32-bit arithmetic does
    // Only the right edge overflows: 1 + INT_MAX becomes INT_MIN, while the left edge lands
    // exactly on INT_MAX.
    EXPECT_EQ(far, (RECT{INT_MAX, 0, INT_MIN, 1}));
    EXPECT_TRUE(SetRectEmpty(&r));
    EXPECT_EQ(r, (RECT{0, 0, 0, 0}));
    // A rectangle is empty as soon as one dimension is zero or negative: the samples have no
    // extent, no height, a negative width and a negative height.
    for (RECT empty : {RECT{0, 0, 0, 0}, RECT{0, 0, 5, 0}, RECT{5, 0, 4, 9}, RECT{0, 5, 9, 4}})
        EXPECT_TRUE(IsRectEmpty(&empty)) << empty;

    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
    // One entry for each of the two null calls above; the empty rectangles in the loop are valid
    // input and add none.
    EXPECT_EQ(sim::Misuse().size(), 2u);
}

// ---- the trace ---------------------------------------------------------------------------

TEST_F(User, TraceExpandsRectanglesAndNamesTheCaller) {
    HWND hwnd = MakeWindow();
    handler = [](HWND h, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) {
            // The scope nests inside the engine's: IsIconic is booked to the host, and when the
            // scope ends the caller is the engine again.
            sim::CallerScope host(sim::Caller::Host);
            IsIconic(h);
        }
        return 0;
    };
    // Creating the window came earlier; clearing here leaves only the calls below to compare.
    sim::ClearTrace();
    {
        sim::CallerScope engine(sim::Caller::Engine);
        RECT rc{1, 2, 3, 4};
        InvalidateRect(hwnd, &rc, TRUE);
        InvalidateRect(hwnd, nullptr, FALSE);
        SendMessageA(hwnd, WM_USER, 5, -6);
    }
    char hex[16];
    // The handle's value is not fixed, so the expected lines are built from the window actually
    // created.
    std::snprintf(hex, sizeof hex, "0x%x", hwnd.value);
    const std::string w = hex;
    // A rectangle is spelled out as its four edges, while a null one appears as a single 0; the
    // last argument is the erase flag. The message shows as a number, WM_USER being 1024, and
    // lParam keeps its sign.
    EXPECT_EQ(sim::TraceText(sim::Caller::Engine), "InvalidateRect(" + w + ",1,2,3,4,1)=1\nInvalidateRect(" + w +
                                                       ",0,0)=1\nSendMessageA(" + w + ",1024,5,-6)=0\n");
    EXPECT_EQ(sim::TraceText(sim::Caller::Host), "IsIconic(" + w + ")=0\n");
    EXPECT_TRUE(sim::TraceOf(sim::Caller::Test).empty());
}

}  // namespace
