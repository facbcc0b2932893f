// Images longer than 32,767 pixels on a side, up to the host's 65,535: they
// scroll to their last pixel with the keys, the scroll bars and the thumb,
// paint there, keep their position over a size change, answer their scroll
// position zero-extended and paint into a lent DC at a far origin, upright
// and turned.
#include <string>

#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

using testing_support::EngineTest;
using testing_support::ExpectedWindow;
using testing_support::NothingLive;
using testing_support::RandomImage;
using testing_support::SameImage;
using testing_support::Turned;

constexpr std::uint32_t kBackground = 0x808080;
constexpr int kClientWidth = 64;
constexpr int kClientHeight = 48;

// Narrow or low images at 1 bit (black and white, so the monochrome tiles
// show them exactly), and one at 8 bits whose rows the host splits across
// the width, in a few chunks each.
host::Image LongImage(int width, int height, int bits) {
    host::Image image = RandomImage(width, height, bits, static_cast<std::uint32_t>(width + height));
    if (bits == 1) image.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return image;
}

class LongSidesTest : public EngineTest {
protected:
    // The window against the displayed image at the view's scroll position.
    void ExpectWindowAtPosition(host::ViewHost& v, const host::Image& shown) {
        LONG pos[2] = {};
        ASSERT_EQ(v.Engine(DEM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(pos)), 1);
        EXPECT_TRUE(SameImage(ExpectedWindow(shown, kClientWidth, kClientHeight, -pos[0], -pos[1], kBackground),
                              sim::Snapshot(v.Window())))
            << "at " << pos[0] << ", " << pos[1];
    }

    static LONG Position(host::ViewHost& v, bool horizontal) {
        LONG pos[2] = {};
        v.Engine(DEM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(pos));
        return pos[horizontal ? 0 : 1];
    }
};

TEST_F(LongSidesTest, ScrollAndPaintToTheLastPixel) {
    struct Case {
        int width, height, bits, rows, rotation;
    };
    const Case cases[] = {
        {16, 40000, 1, 8192, 0}, {16, 65535, 1, 16384, 0},  // tall
        {40000, 8, 1, 8, 0},     {65535, 8, 1, 8, 0},       // wide
        {65535, 4, 8, 4, 0},                                // wide, two chunks a band
        {16, 65535, 1, 16384, 1}, {65535, 8, 1, 8, 1},      // turned a quarter: the long side changes axis
        {16, 40000, 1, 8192, 2},  {65535, 8, 1, 8, 2},      // a half turn
        {40000, 8, 1, 8, 3},      {65535, 4, 8, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.bits) +
                     " bits, rotation " + std::to_string(c.rotation));
        const host::Image image = LongImage(c.width, c.height, c.bits);
        const host::Image shown = Turned(image, c.rotation);
        host::ViewHost& v = MakeView(image, {c.rows, 0}, host::Readiness::AllAtOnce, {kClientWidth, kClientHeight});
        v.Open();
        if (c.rotation) v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + c.rotation);
        ASSERT_TRUE(v.View().dwFlags & DEF_READY);

        const bool horizontal = shown.width > shown.height;
        const LONG maximum = (horizontal ? shown.width - kClientWidth : shown.height - kClientHeight);
        const sim::ScrollBarState bar = sim::ScrollBar(horizontal ? v.HorzScroll() : v.VertScroll());
        EXPECT_TRUE(bar.enabled);
        EXPECT_EQ(bar.max, maximum);
        EXPECT_FALSE(sim::ScrollBar(horizontal ? v.VertScroll() : v.HorzScroll()).enabled);

        // The End key: the last pixel at the window's edge, the thumb there too.
        v.SendToWindow(WM_KEYDOWN, VK_END);
        EXPECT_EQ(Position(v, horizontal), maximum);
        EXPECT_EQ(sim::ScrollBar(horizontal ? v.HorzScroll() : v.VertScroll()).pos, maximum);
        InvalidateRect(v.Window(), nullptr, TRUE);
        v.Paint();
        ExpectWindowAtPosition(v, shown);

        // A line back, then the user's thumb past 32,767 through the host's control.
        const UINT msg = horizontal ? WM_HSCROLL : WM_VSCROLL;
        v.Engine(msg, SB_LINEUP);
        EXPECT_EQ(Position(v, horizontal), maximum - 10);
        sim::NotifyScroll(horizontal ? v.HorzScroll() : v.VertScroll(), SB_THUMBPOSITION, 33000);
        EXPECT_EQ(Position(v, horizontal), 33000);
        v.Paint();
        ExpectWindowAtPosition(v, shown);

        // A wider and higher window keeps the position inside the image, not at 0.
        v.SendToWindow(WM_KEYDOWN, VK_END);
        v.Resize(kClientWidth + 16, kClientHeight + 16);
        EXPECT_EQ(Position(v, horizontal), maximum - 16);
        v.Close();
        EXPECT_TRUE(NothingLive(sim::Caller::Engine));
    }
}

// DEM_PAINTTODC with a rectangle far along the long axis: its top-left pixel
// lands at the DC's origin.
TEST_F(LongSidesTest, PaintToDcAtAFarOrigin) {
    const host::Image image = LongImage(16, 65535, 1);
    host::ViewHost& v = MakeView(image, {16384, 0}, host::Readiness::AllAtOnce, {kClientWidth, kClientHeight});
    v.Open();
    HDC out = sim::CreateOutputDC(16, 10);
    v.View().hDC = out;
    RECT rc = {0, 65525, 16, 65535};
    EXPECT_EQ(v.Engine(DEM_PAINTTODC, 0, reinterpret_cast<LPARAM>(&rc)), 0);
    EXPECT_TRUE(SameImage(ExpectedWindow(image, 16, 10, 0, -65525, 0xFFFFFF), sim::Snapshot(out)));
    v.View().hDC = nullptr;
    v.Close();
    sim::DeleteOutputDC(out);
}

}  // namespace
