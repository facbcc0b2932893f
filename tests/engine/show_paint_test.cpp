// What painting puts in the window: every depth on both devices compared
// with a reference made in the test from the image, across tile seams and
// with more tiles than bitmaps; scroll offsets, partial rectangles, and
// painting into a lent DC at an origin.
#include <string>
#include <vector>

#include "engine/lifecycle.h"
#include "ingest/tiles.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

using testing_support::EngineTest;
using testing_support::ExpectedPaletteWindow;
using testing_support::ExpectedWindow;
using testing_support::NothingLive;
using testing_support::RandomImage;
using testing_support::SameImage;
using testing_support::Turned;

constexpr std::uint32_t kBackground = 0x808080;

// A two-colour image that is not black and white: its tiles show its colours.
host::Image OneBitImage(int width, int height) {
    host::Image image = RandomImage(width, height, 1, 11);
    image.palette = {RGBQUAD{60, 30, 20, 0}, RGBQUAD{200, 220, 230, 0}};
    return image;
}

host::Image ImageOf(int bits, int width, int height, int colors) {
    return bits == 1 ? OneBitImage(width, height) : RandomImage(width, height, bits, 100 + bits, colors);
}

sim::Image Expected(sim::Device device, const host::Image& image, int cw, int ch, int left, int top) {
    return device == sim::Device::Palette256 ? ExpectedPaletteWindow(image, cw, ch, left, top, kBackground)
                                             : ExpectedWindow(image, cw, ch, left, top, kBackground);
}

// The host's paint DC for direct DEM_PAINTRECT calls.
struct WindowDc {
    HWND hwnd;
    HDC hdc;
    explicit WindowDc(HWND w) : hwnd(w), hdc(GetDC(w)) {}
    ~WindowDc() { ReleaseDC(hwnd, hdc); }
};

class ShowPaintTest : public EngineTest {};

// 150 x 170 in chunks of 16 rows and 64 columns: 33 tiles, the last column
// and band short, so painting crosses seams in both directions and evicts
// while it paints. The client is larger than the image.
TEST_F(ShowPaintTest, WindowShowsTheImageAtEveryDepthOnBothDevices) {
    struct Case {
        int bits;
        sim::Device device;
        int colors;  // 0: the full 2^bits
        int rotation;
    };
    const Case cases[] = {
        {1, sim::Device::TrueColor, 2, 0},  {4, sim::Device::TrueColor, 0, 0},
        {8, sim::Device::TrueColor, 0, 0},  {24, sim::Device::TrueColor, 0, 0},
        {1, sim::Device::Palette256, 2, 0}, {4, sim::Device::Palette256, 0, 0},
        {8, sim::Device::Palette256, 236, 0}, {24, sim::Device::Palette256, 0, 0},
        // The cube indices, not the 24-bit chunk, are turned; a half turn after a quarter turn.
        {24, sim::Device::Palette256, 0, 1}, {24, sim::Device::Palette256, 0, 3},
        {8, sim::Device::Palette256, 236, 2}, {1, sim::Device::Palette256, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, device " + std::to_string(static_cast<int>(c.device)) +
                     ", rotation " + std::to_string(c.rotation));
        UseDevice(c.device);
        const host::Image image = ImageOf(c.bits, 150, 170, c.colors);
        host::ViewHost& v = MakeView(image, {16, 64});
        v.Open();
        ASSERT_EQ(v.View().wTileCount, 33);
        if (c.rotation != 0) {
            EXPECT_EQ(v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + c.rotation), 0);
        }
        InvalidateRect(v.Window(), nullptr, TRUE);
        v.Paint();

        EXPECT_TRUE(SameImage(Expected(c.device, Turned(image, c.rotation), 640, 480, 0, 0),
                              sim::Snapshot(v.Window())));
        EXPECT_TRUE(host::BailOuts().empty());
        v.Close();
        EXPECT_TRUE(NothingLive(sim::Caller::Engine));
    }
}

// One paint of a view whose only tile has lost its bitmap, call by call:
// palette, origin, memory DC, visibility, the realization (chunk block
// checked, bitmap made, block freed), the copy, and the origin put back.
TEST_F(ShowPaintTest, PaintFollowsTheOrderOfCalls) {
    host::ViewHost& v = MakeView(RandomImage(20, 10, 8, 1), {10, 0}, host::Readiness::AllAtOnce, {32, 32});
    v.Open();
    {
        sim::CallerScope engine(sim::Caller::Engine);
        DeleteObject(v.View().lpTiles[0].hBitmap);
        v.View().lpTiles[0].hBitmap = nullptr;
    }
    InvalidateRect(v.Window(), nullptr, TRUE);
    sim::ClearTrace();
    v.Paint();
    std::vector<std::string> names;
    for (const sim::Call& c : sim::TraceOf(sim::Caller::Engine)) names.push_back(c.name);
    const std::vector<std::string> expected = {
        "SelectPalette", "RealizePalette", "GetWindowOrgEx", "SetWindowOrgEx",   // DEPaintRect
        "CreateCompatibleDC", "SelectPalette", "RealizePalette", "IntersectRect",  // DEDrawVisibleTiles
        "GetDC", "GlobalLock", "SelectPalette", "RealizePalette",                  // DERealizeTile
        "GlobalSize", "GlobalLock", "CreateDIBitmap", "GlobalUnlock", "GlobalFree", "GlobalUnlock", "ReleaseDC",
        "SelectObject", "StretchBlt", "SelectObject",                              // DEBlitTile
        "DeleteDC", "SetWindowOrgEx"};
    EXPECT_EQ(names, expected) << sim::TraceText(sim::Caller::Engine);
    const std::vector<sim::Call> blit = sim::TraceNamed("StretchBlt");
    ASSERT_EQ(blit.size(), 1u);
    EXPECT_EQ(blit[0].args[1], 0);
    EXPECT_EQ(blit[0].args[3], 20);
    EXPECT_EQ(blit[0].args[4], 10);
}

// A step down by a line exposes a strip 10 rows high at the bottom of the
// window; the repaint copies only the tiles under it, and only their part
// inside it. With 10 tiles the strip waits for the paint cycle.
TEST_F(ShowPaintTest, ScrolledPaintCopiesOnlyTheTilesUnderTheExposedStrip) {
    const host::Image image = RandomImage(100, 160, 8, 19);
    host::ViewHost& v = MakeView(image, {16, 0}, host::Readiness::AllAtOnce, {100, 50});
    v.Open();
    v.Paint();
    v.Engine(WM_VSCROLL, SB_LINEDOWN);
    sim::ClearTrace();
    v.Paint();
    // Image rows 50 to 59: the rest of tile 6 (rows 48 to 63 from the top, chunk 6 from the bottom).
    std::vector<std::vector<std::int64_t>> copies;
    for (const sim::Call& c : sim::TraceNamed("StretchBlt"))
        copies.push_back({c.args[1], c.args[2], c.args[3], c.args[4], c.args[6], c.args[7]});
    EXPECT_EQ(copies, (std::vector<std::vector<std::int64_t>>{{0, 50, 100, 10, 0, 2}}));
    EXPECT_TRUE(SameImage(ExpectedWindow(image, 100, 50, 0, -10, kBackground), sim::Snapshot(v.Window())));
}

// The offset case: with nScrollX 30 the update rectangle (0, 0, 100, 50)
// shows image columns 30 to 129.
TEST_F(ShowPaintTest, ScrollPositionOffsetsThePicture) {
    const host::Image image = testing_support::CoordinateImage(200, 60);
    host::ViewHost& v = MakeView(image, {16, 48}, host::Readiness::AllAtOnce, {100, 50});
    v.Open();
    v.View().nScrollX = 30;
    InvalidateRect(v.Window(), nullptr, TRUE);
    v.Paint();
    EXPECT_TRUE(SameImage(ExpectedWindow(image, 100, 50, -30, 0, kBackground), sim::Snapshot(v.Window())));
}

// Only the rectangle is drawn, and of it only the part inside the image:
// tiles partly inside are copied from the matching offset of their bitmaps.
TEST_F(ShowPaintTest, RectanglePartlyOutsideTheImageDrawsOnlyItsImagePart) {
    const host::Image image = RandomImage(90, 70, 24, 5);
    host::ViewHost& v = MakeView(image, {16, 32}, host::Readiness::AllAtOnce, {160, 120});
    v.Open();
    InvalidateRect(v.Window(), nullptr, TRUE);
    v.Paint();
    // Paint the background over everything, then ask for one rectangle alone.
    {
        WindowDc dc(v.Window());
        v.View().hDC = dc.hdc;
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
        const RECT all = {0, 0, 160, 120};
        FillRect(dc.hdc, &all, brush);
        DeleteObject(brush);
        const sim::Image before = sim::Snapshot(v.Window());

        RECT rc = {50, 40, 140, 110};
        EXPECT_EQ(v.Engine(DEM_PAINTRECT, 0, reinterpret_cast<LPARAM>(&rc)), 0);

        sim::Image expected = before;
        const sim::Image full = ExpectedWindow(image, 160, 120, 0, 0, kBackground);
        for (int y = 40; y < 70; ++y)
            for (int x = 50; x < 90; ++x)
                for (int k = 0; k < 3; ++k)
                    expected.rgb[(y * 160 + x) * 3 + k] = full.rgb[(y * 160 + x) * 3 + k];
        EXPECT_TRUE(SameImage(expected, sim::Snapshot(v.Window())));

        // A rectangle wholly outside the image marks no tile and draws nothing.
        RECT outside = {95, 80, 150, 115};
        const sim::Image now = sim::Snapshot(v.Window());
        v.Engine(DEM_PAINTRECT, 0, reinterpret_cast<LPARAM>(&outside));
        EXPECT_TRUE(SameImage(now, sim::Snapshot(v.Window())));
        for (int i = 0; i < v.View().wTileCount; ++i) EXPECT_FALSE(v.View().lpTiles[i].bVisible) << "tile " << i;
        v.View().hDC = nullptr;
    }
}

// Rectangles at the 32-bit limits on a scrolled view, one line down or at a
// thumb position of -1: moving them by the position cannot overflow (the
// sanitizers watch), and each paints what it covers of the image, nothing else.
TEST_F(ShowPaintTest, RectanglesAtTheLimitsPaintWhatTheyCoverOfTheImage) {
    constexpr LONG kMin = INT32_MIN;
    constexpr LONG kMax = INT32_MAX;
    struct Case {
        const char* name;
        RECT rc;
        bool drawsAll;  // else nothing
    };
    const Case cases[] = {
        {"everything", {kMin, kMin, kMax, kMax}, true},
        {"top at the limit", {0, kMax, 40, kMax}, false},
        {"left at the limit", {kMax, 0, kMax, 30}, false},
        {"right and bottom at the lower limit", {kMin, kMin, kMin, kMin}, false},
    };
    const host::Image image = RandomImage(60, 40, 24, 17);
    for (const int pos : {10, -1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", position " + std::to_string(pos));
            host::ViewHost& v = MakeView(image, {16, 0}, host::Readiness::AllAtOnce, {40, 30});
            v.Open();
            v.Engine(WM_HSCROLL, SB_THUMBPOSITION, pos & 0xFFFF);
            v.Engine(WM_VSCROLL, SB_THUMBPOSITION, pos & 0xFFFF);
            v.Paint();
            WindowDc dc(v.Window());
            HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
            const RECT all = {0, 0, 40, 30};
            FillRect(dc.hdc, &all, black);
            DeleteObject(black);
            v.View().hDC = dc.hdc;

            RECT rc = c.rc;
            EXPECT_EQ(v.Engine(DEM_PAINTRECT, 0, reinterpret_cast<LPARAM>(&rc)), 0);

            const sim::Image expected = c.drawsAll ? ExpectedWindow(image, 40, 30, -pos, -pos, 0)
                                                   : ExpectedWindow(image, 40, 30, 1000, 1000, 0);
            EXPECT_TRUE(SameImage(expected, sim::Snapshot(v.Window())));
            v.View().hDC = nullptr;
        }
    }
}

// DEM_PAINTTODC puts the rectangle's top-left pixel at the DC's logical
// origin and gives the DC its window origin back; DEM_PAINTRECT too.
TEST_F(ShowPaintTest, PaintToDcDrawsAtTheOriginAndKeepsTheWindowOrigin) {
    const host::Image image = testing_support::CoordinateImage(120, 90);
    host::ViewHost& v = MakeView(image, {16, 40});
    v.Open();
    HDC out = sim::CreateOutputDC(60, 50);
    SetWindowOrgEx(out, 3, 4, nullptr);
    v.View().hDC = out;

    RECT rc = {40, 30, 90, 70};
    EXPECT_EQ(v.Engine(DEM_PAINTTODC, 0, reinterpret_cast<LPARAM>(&rc)), 0);

    POINT org{};
    GetWindowOrgEx(out, &org);
    EXPECT_EQ(org.x, 3);
    EXPECT_EQ(org.y, 4);
    // White where the rectangle ends; the image moved so that (40, 30) is at (0, 0).
    sim::Image expected = ExpectedWindow(image, 60, 50, -40, -30, 0xFFFFFF);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            if (x >= 50 || y >= 40)
                for (int k = 0; k < 3; ++k) expected.rgb[(y * 60 + x) * 3 + k] = 0xFF;
    EXPECT_TRUE(SameImage(expected, sim::Snapshot(out)));

    RECT client = {0, 0, 60, 50};
    v.Engine(DEM_PAINTRECT, 0, reinterpret_cast<LPARAM>(&client));
    GetWindowOrgEx(out, &org);
    EXPECT_EQ(org.x, 3);
    EXPECT_EQ(org.y, 4);
    v.View().hDC = nullptr;
    v.Close();
    sim::DeleteOutputDC(out);
}

}  // namespace
