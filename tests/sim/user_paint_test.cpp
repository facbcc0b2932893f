// USER's update region, the paint cycle, ScrollWindow's bookkeeping and the
// DCs of a window, as the host's window procedure and the engine use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/sim.h"

namespace {

// The client size of the fixture's window. Region masks hold one flag per pixel, row by row, so
// pixel (x, y) is at y * kW + x until a test resizes the client.
constexpr int kW = 40;
constexpr int kH = 30;

// What one WM_PAINT saw when its handler called BeginPaint.
struct Paint {
    RECT rcPaint;
    BOOL fErase;
    std::vector<bool> regionDuringPaint;  // the update region between BeginPaint and EndPaint
};
// A window procedure is a plain function and cannot reach the fixture, so what it sees is kept at
// namespace scope and has to be cleared for each test.
std::vector<Paint> paints;
std::vector<UINT> messages;

LRESULT CALLBACK PaintingProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    // Recorded before the filter below, so the tests can also tell that no other message arrived.
    messages.push_back(msg);
    if (msg != WM_PAINT) return 0;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    // The ASSERT macros return without a value and do not compile in a function that returns
    // LRESULT, hence EXPECT.
    EXPECT_TRUE(hdc);
    EXPECT_EQ(ps.hdc, hdc);
    // The region has to be read between BeginPaint and EndPaint to show what BeginPaint itself did
    // to it.
    paints.push_back(Paint{ps.rcPaint, ps.fErase, sim::UpdateRegion(hwnd)});
    EndPaint(hwnd, &ps);
    return 0;
}

// Gives each test one fresh window whose paints are logged by PaintingProc. TearDown demands an
// empty misuse record and no held window DC, so a test that provokes misuse on purpose must clear
// the record itself.
class Painting : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        // Emptied before the window is made, so a message sent during creation would show up in
        // the counts.
        paints.clear();
        messages.clear();
        sim::WindowDesc desc;
        desc.clientWidth = kW;
        desc.clientHeight = kH;
        desc.wndProc = PaintingProc;
        hwnd_ = sim::CreateWindow(desc);
    }
    void TearDown() override {
        // The streamed text is evaluated only when the check fails, so indexing [0] does not touch
        // an empty record.
        EXPECT_TRUE(sim::Misuse().empty()) << sim::Misuse()[0];
        EXPECT_EQ(sim::LiveObjects(sim::Kind::WindowDc).count, 0) << "a DC of the window was not released";
    }
    // Starts from a window with nothing to paint.
    void Validated() {
        ValidateRect(hwnd_, nullptr);
        // With a null rectangle the call only answers whether anything is invalid.
        ASSERT_FALSE(GetUpdateRect(hwnd_, nullptr, FALSE));
    }
    // The number of invalid pixels.
    static int Count(const std::vector<bool>& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), true)); }

    HWND hwnd_;
};

::testing::AssertionResult SameRect(const RECT& expected, const RECT& actual) {
    if (expected.left == actual.left && expected.top == actual.top && expected.right == actual.right &&
        expected.bottom == actual.bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.left << ',' << expected.top << ','
                                         << expected.right << ',' << expected.bottom << "), got (" << actual.left
                                         << ',' << actual.top << ',' << actual.right << ',' << actual.bottom << ')';
}

TEST_F(Painting, ANewWindowPaintsItsWholeClientOnceWithErase) {
    RECT rc;
    // Passing FALSE asks for the bounds without an erase, so the erase is still pending for the
    // paint below.
    EXPECT_TRUE(GetUpdateRect(hwnd_, &rc, FALSE));
    EXPECT_TRUE(SameRect(RECT{0, 0, kW, kH}, rc));

    EXPECT_TRUE(UpdateWindow(hwnd_));
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(SameRect(RECT{0, 0, kW, kH}, paints[0].rcPaint));
    EXPECT_TRUE(paints[0].fErase);
    EXPECT_EQ(Count(paints[0].regionDuringPaint), 0) << "BeginPaint empties the region";

    // Nothing is invalid any more: no second paint.
    EXPECT_TRUE(UpdateWindow(hwnd_));
    // messages is still at one, so the second UpdateWindow sent nothing although it returned TRUE.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(GetUpdateRect(hwnd_, &rc, FALSE));
    // rc held the whole client from the first query, so the zeros show that the call overwrites it
    // even when nothing is invalid.
    EXPECT_TRUE(SameRect(RECT{0, 0, 0, 0}, rc));
}

TEST_F(Painting, TheRegionIsTheUnionOfWhatWasInvalidatedClippedToTheClient) {
    Validated();
    // Both stick out of the client: a is cut to (0,0)-(5,5) and b to (30,20)-(40,30).
    RECT a{-5, -5, 5, 5}, b{30, 20, 50, 40};
    InvalidateRect(hwnd_, &a, FALSE);
    InvalidateRect(hwnd_, &b, FALSE);
    // Both are passed with TRUE below, though neither covers a pixel of the client: empty has no
    // width, and outside begins at x = 40, one past the last column.
    RECT empty{10, 10, 10, 20}, outside{kW, 0, kW + 9, 9};
    InvalidateRect(hwnd_, &empty, TRUE);
    InvalidateRect(hwnd_, &outside, TRUE);

    std::vector<bool> region = sim::UpdateRegion(hwnd_);
    ASSERT_EQ(region.size(), static_cast<std::size_t>(kW * kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            bool expected = (x < 5 && y < 5) || (x >= 30 && y >= 20);
            ASSERT_EQ(region[y * kW + x], expected) << "pixel " << x << "," << y;
        }
    // The two corners are far apart, so their bounding box is the whole client although most
    // pixels in between are valid.
    EXPECT_TRUE(SameRect(RECT{0, 0, kW, kH}, sim::UpdateBounds(hwnd_)));

    // Neither the empty nor the outside rectangle asked for an erase.
    UpdateWindow(hwnd_);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_FALSE(paints[0].fErase);
    EXPECT_TRUE(SameRect(RECT{0, 0, kW, kH}, paints[0].rcPaint));
}

TEST_F(Painting, EraseIsPendingUntilThePaintOrUntilNothingIsLeft) {
    struct Case {
        const char* what;
        // std::function rather than a function pointer, because the steps capture r1 and r2.
        std::function<void(HWND)> steps;
        bool painted;
        BOOL fErase;
        // Not looked at when painted is false.
        RECT rcPaint;
    };
    RECT r1{1, 1, 4, 4}, r2{10, 10, 12, 12};
    const Case cases[] = {
        {"one erase among plain invalidations",
         [&](HWND h) {
             // The bounds join both rectangles, (1,1)-(4,4) and (10,10)-(12,12), into
             // (1,1)-(12,12), and a single TRUE is enough to set fErase for the whole paint.
             InvalidateRect(h, &r1, FALSE);
             InvalidateRect(h, &r2, TRUE);
         },
         true, TRUE, {1, 1, 12, 12}},
        {"validating part keeps the erase",
         [&](HWND h) {
             InvalidateRect(h, &r1, TRUE);
             InvalidateRect(h, &r2, FALSE);
             // This removes the very rectangle that asked for the erase, yet the request belongs
             // to the window and lasts as long as r2 is still invalid.
             ValidateRect(h, &r1);
         },
         true, TRUE, {10, 10, 12, 12}},
        {"validating everything drops the erase",
         [&](HWND h) {
             InvalidateRect(h, &r1, TRUE);
             // Once the region is empty the pending erase is gone, so the later plain invalidation
             // of r2 does not bring it back.
             ValidateRect(h, nullptr);
             InvalidateRect(h, &r2, FALSE);
         },
         true, FALSE, {10, 10, 12, 12}},
        {"validated away: no paint",
         [&](HWND h) {
             InvalidateRect(h, &r1, TRUE);
             ValidateRect(h, &r1);
         },
         false, FALSE, {}},
    };
    for (const Case& c : cases) {
        // All cases share one window; validating it drops any region or erase pending from the
        // creation or from an earlier case.
        Validated();
        paints.clear();
        c.steps(hwnd_);
        UpdateWindow(hwnd_);
        ASSERT_EQ(paints.size(), c.painted ? 1u : 0u) << c.what;
        // No paint was logged in this case, so paints[0] must not be read.
        if (!c.painted) continue;
        EXPECT_EQ(paints[0].fErase, c.fErase) << c.what;
        EXPECT_TRUE(SameRect(c.rcPaint, paints[0].rcPaint)) << c.what;
    }
}

TEST_F(Painting, APaintWithNothingInvalidIsStillAnswered) {
    Validated();
    // Sent directly, without UpdateWindow's check for an invalid region. The handler still gets a
    // DC from BeginPaint, only with an empty rcPaint.
    SendMessageA(hwnd_, WM_PAINT, 0, 0);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(SameRect(RECT{0, 0, 0, 0}, paints[0].rcPaint));
    EXPECT_FALSE(paints[0].fErase);
}

TEST_F(Painting, UpdateWindowPaintsBeforeItReturns) {
    Validated();
    RECT r{0, 0, 3, 3};
    InvalidateRect(hwnd_, &r, TRUE);
    sim::ClearTrace();
    UpdateWindow(hwnd_);
    // The calls the paint makes come inside UpdateWindow's entry, after it.
    std::vector<std::string> names;
    for (const sim::Call& c : sim::Trace()) names.push_back(c.name);
    // UpdateWindow comes first because its entry is made when the call starts; its result is there
    // too once it has returned.
    EXPECT_EQ(names, (std::vector<std::string>{"UpdateWindow", "BeginPaint", "EndPaint"}));
    EXPECT_EQ(sim::Trace()[0].result, TRUE);
}

// ---- ScrollWindow's bookkeeping -----------------------------------------------------------

TEST_F(Painting, ScrollWindowMovesTheRegionAndInvalidatesTheUncoveredStrip) {
    const RECT invalid{10, 8, 20, 14};
    // No shift, each direction, diagonals, shifts of exactly the client's size or more, and the
    // extremes of int.
    const int shifts[][2] = {{0, 0},      {5, 0},   {-7, 0},      {0, 4},
                             {0, -30},    {3, -2},  {-12, 9},     {kW + 5, 0},
                             {-1, -kH},   {INT_MIN, INT_MAX}};
    for (const auto& shift : shifts) {
        const int dx = shift[0], dy = shift[1];
        // Needed on each round, so that the region found afterwards comes from this shift alone.
        Validated();
        InvalidateRect(hwnd_, &invalid, FALSE);
        EXPECT_TRUE(ScrollWindow(hwnd_, dx, dy, nullptr, nullptr));

        // A pixel must be painted when what it now shows came from outside
        // the client, or came from a place that was invalid.
        std::vector<bool> region = sim::UpdateRegion(hwnd_);
        bool uncovered = false;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // 64 bits are needed for the last shift: 0 - INT_MIN is 2147483648, which does not
                // fit in an int.
                const std::int64_t sx = std::int64_t{x} - dx, sy = std::int64_t{y} - dy;
                const bool fromOutside = sx < 0 || sy < 0 || sx >= kW || sy >= kH;
                const bool fromInvalid =
                    !fromOutside && sx >= invalid.left && sx < invalid.right && sy >= invalid.top && sy < invalid.bottom;
                uncovered |= fromOutside;
                // With a shift of (5, 0) the invalid columns 10 to 19 move to 15 to 24, and
                // columns 0 to 4 are uncovered.
                ASSERT_EQ(region[y * kW + x], fromOutside || fromInvalid)
                    << "pixel " << x << "," << y << " after scrolling by " << dx << "," << dy;
            }
        // Only the uncovered strip asks for an erase.
        paints.clear();
        UpdateWindow(hwnd_);
        ASSERT_EQ(paints.size(), 1u);
        // The rectangle was invalidated without erase, so fErase can only come from the strip; for
        // the shift (0, 0) nothing is uncovered and it must be FALSE.
        EXPECT_EQ(paints[0].fErase, uncovered) << dx << "," << dy;
    }
}

TEST_F(Painting, ScrollWindowOfPartOfTheClientIsNotSimulated) {
    RECT part{0, 0, 10, 10};
    EXPECT_FALSE(ScrollWindow(hwnd_, 1, 0, &part, nullptr));
    ASSERT_EQ(sim::Misuse().size(), 1u);
    EXPECT_NE(sim::Misuse()[0].find("not simulated"), std::string::npos);
    sim::ClearMisuse();
    auto calls = sim::TraceNamed("ScrollWindow", sim::Caller::Test);
    ASSERT_EQ(calls.size(), 1u);
    // The refused call is traced all the same: window, dx, dy, the four edges of part, and 0 for
    // the null clip rectangle.
    EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{hwnd_.value, 1, 0, 0, 0, 10, 10, 0}));
}

TEST_F(Painting, GrowingTheClientInvalidatesTheNewPartsWithErase) {
    Validated();
    RECT keep{0, 0, 2, 2};
    // Invalidated without erase, so the fErase checked below must come from the growth. It also
    // shows that the old region survives the resize.
    InvalidateRect(hwnd_, &keep, FALSE);
    sim::ResizeClient(hwnd_, kW + 10, kH + 5);
    std::vector<bool> region = sim::UpdateRegion(hwnd_);
    ASSERT_EQ(region.size(), static_cast<std::size_t>((kW + 10) * (kH + 5)));
    for (int y = 0; y < kH + 5; ++y)
        for (int x = 0; x < kW + 10; ++x)
            ASSERT_EQ(region[y * (kW + 10) + x], (x < 2 && y < 2) || x >= kW || y >= kH) << x << "," << y;
    UpdateWindow(hwnd_);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(paints[0].fErase);

    // Shrinking adds nothing to paint.
    sim::ResizeClient(hwnd_, 5, 5);
    EXPECT_FALSE(GetUpdateRect(hwnd_, nullptr, FALSE));
}

// ---- DCs of a window ------------------------------------------------------------------------

TEST_F(Painting, GetDcAndReleaseDc) {
    sim::WindowDesc other;
    HWND hwnd2 = sim::CreateWindow(other);
    HDC hdc = GetDC(hwnd_);
    ASSERT_TRUE(hdc);
    EXPECT_EQ(sim::LiveObjects(sim::Kind::WindowDc).count, 1);

    // Released by the wrong window: refused and recorded, the DC still held.
    EXPECT_EQ(ReleaseDC(hwnd2, hdc), 0);
    ASSERT_EQ(sim::Misuse().size(), 1u);
    EXPECT_NE(sim::Misuse()[0].find("is no DC of window"), std::string::npos) << sim::Misuse()[0];
    sim::ClearMisuse();
    EXPECT_EQ(sim::LiveObjects(sim::Kind::WindowDc).count, 1);

    EXPECT_EQ(ReleaseDC(hwnd_, hdc), 1);
    EXPECT_EQ(ReleaseDC(hwnd_, hdc), 0);  // twice
    EXPECT_EQ(sim::Misuse().size(), 1u);
    sim::ClearMisuse();
}

TEST_F(Painting, ThePaintDcBelongsToEndPaint) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd_, &ps);
    // A DC from BeginPaint is refused by ReleaseDC even for the right window; it stays alive until
    // EndPaint.
    EXPECT_EQ(ReleaseDC(hwnd_, hdc), 0);
    EXPECT_EQ(sim::Misuse().size(), 1u);
    EXPECT_EQ(sim::LiveObjects(sim::Kind::WindowDc).count, 1);
    EXPECT_TRUE(EndPaint(hwnd_, &ps));
    EXPECT_TRUE(EndPaint(hwnd_, &ps));  // always TRUE, but recorded
    // One entry from the refused ReleaseDC and one from the second EndPaint.
    EXPECT_EQ(sim::Misuse().size(), 2u);

    // A window destroyed in the middle of a paint takes its DC with it.
    BeginPaint(hwnd_, &ps);
    DestroyWindow(hwnd_);
    // The destruction adds the third entry. TearDown then finds no window DC left, although
    // EndPaint was not called for this paint.
    EXPECT_EQ(sim::Misuse().size(), 3u);
    sim::ClearMisuse();
}

}  // namespace
