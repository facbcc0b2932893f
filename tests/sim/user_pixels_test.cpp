// What USER does to a window's pixels: the background of a new or grown
// client, BeginPaint's erase and clip, and ScrollWindow moving the contents.
// The pictures are drawn and read through GDI (StretchDIBits, FillRect,
// sim::Snapshot).
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/sim.h"
#include "tests/sim/gdi_fixture.h"

namespace {

constexpr int kW = 40;
constexpr int kH = 30;
constexpr COLORREF kBackground = RGB(0x80, 0x80, 0x80);

// Every pixel of the pattern has its own colour, so a misplaced pixel shows.
std::uint32_t Pattern(int x, int y) { return (static_cast<std::uint32_t>(x * 6) << 16) | ((y * 8) << 8) | 0x55; }

// The window's paint: BeginPaint, then a fill of the whole client with
// `paintBrush` if one is set, and EndPaint.
HBRUSH paintBrush = nullptr;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_PAINT) return 0;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (paintBrush) {
        RECT all{0, 0, kW, kH};
        FillRect(hdc, &all, paintBrush);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

class Pixels : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        paintBrush = nullptr;
        sim::WindowDesc desc;
        desc.clientWidth = kW;
        desc.clientHeight = kH;
        desc.wndProc = Proc;
        desc.background = kBackground;
        hwnd_ = sim::CreateWindow(desc);
        UpdateWindow(hwnd_);
    }
    void TearDown() override {
        EXPECT_TRUE(sim::Misuse().empty()) << sim::Misuse()[0];
        EXPECT_EQ(sim::LiveObjects(sim::Kind::WindowDc).count, 0);
    }

    // Draws the pattern over the whole client through a DC from GetDC.
    void DrawPattern() {
        const gdi_test::Dib dib = gdi_test::MakeDib(kW, kH, 24, false, {}, Pattern);
        HDC hdc = GetDC(hwnd_);
        ASSERT_EQ(StretchDIBits(hdc, 0, 0, kW, kH, 0, 0, kW, kH, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY),
                  kH);
        ReleaseDC(hwnd_, hdc);
        const sim::Image shown = sim::Snapshot(hwnd_);
        ASSERT_EQ(shown.At(kW - 1, kH - 1), Pattern(kW - 1, kH - 1)) << "the pattern did not reach the window";
    }

    // Compares the window with expected(x, y), naming the first pixel that differs.
    template <class F>
    void ExpectWindow(F expected, const char* what) {
        EXPECT_TRUE(gdi_test::SamePicture(gdi_test::Picture(kW, kH, expected), sim::Snapshot(hwnd_))) << what;
    }

    HWND hwnd_;
};

constexpr std::uint32_t kBackgroundRgb = 0x808080;

TEST_F(Pixels, BeginPaintErasesTheUpdateRegionOnlyAndOnlyWhenAsked) {
    DrawPattern();
    const RECT a{2, 3, 9, 7}, b{20, 10, 45, 12};
    InvalidateRect(hwnd_, &a, FALSE);
    UpdateWindow(hwnd_);
    ExpectWindow([](int x, int y) { return Pattern(x, y); }, "no erase asked");

    InvalidateRect(hwnd_, &a, TRUE);
    InvalidateRect(hwnd_, &b, FALSE);  // part of the region: erased too
    UpdateWindow(hwnd_);
    ExpectWindow(
        [&](int x, int y) {
            const bool inA = x >= a.left && x < a.right && y >= a.top && y < a.bottom;
            const bool inB = x >= b.left && y >= b.top && y < b.bottom;
            return inA || inB ? kBackgroundRgb : Pattern(x, y);
        },
        "erased");
}

TEST_F(Pixels, ThePaintDcDrawsOnlyInsideTheUpdateRegion) {
    DrawPattern();
    paintBrush = CreateSolidBrush(RGB(0, 0, 0xFF));
    const RECT a{0, 0, 4, 4}, b{30, 25, 40, 30};
    InvalidateRect(hwnd_, &a, FALSE);
    InvalidateRect(hwnd_, &b, FALSE);
    UpdateWindow(hwnd_);
    ExpectWindow(
        [](int x, int y) { return (x < 4 && y < 4) || (x >= 30 && y >= 25) ? 0x0000FFu : Pattern(x, y); },
        "clipped fill");
    DeleteObject(paintBrush);
    paintBrush = nullptr;
}

TEST_F(Pixels, ScrollWindowMovesTheContentsAndLeavesTheUncoveredStrip) {
    const int shifts[][2] = {{7, 0}, {-5, 0}, {0, 3}, {0, -11}, {4, -6}, {-kW, 2}};
    for (const auto& shift : shifts) {
        const int dx = shift[0], dy = shift[1];
        DrawPattern();
        ValidateRect(hwnd_, nullptr);
        ScrollWindow(hwnd_, dx, dy, nullptr, nullptr);
        ExpectWindow(
            [&](int x, int y) {
                const int sx = x - dx, sy = y - dy;
                const bool inside = sx >= 0 && sy >= 0 && sx < kW && sy < kH;
                return inside ? Pattern(sx, sy) : Pattern(x, y);
            },
            "scrolled");
        // The paint that follows erases exactly the strip.
        UpdateWindow(hwnd_);
        ExpectWindow(
            [&](int x, int y) {
                const int sx = x - dx, sy = y - dy;
                const bool inside = sx >= 0 && sy >= 0 && sx < kW && sy < kH;
                return inside ? Pattern(sx, sy) : kBackgroundRgb;
            },
            "strip erased");
    }
}

TEST_F(Pixels, ResizingKeepsTheTopLeftAndFillsTheNewPartsWithTheBackground) {
    DrawPattern();
    sim::ResizeClient(hwnd_, kW + 6, kH - 10);
    const sim::Image shown = sim::Snapshot(hwnd_);
    ASSERT_EQ(shown.width, kW + 6);
    ASSERT_EQ(shown.height, kH - 10);
    for (int y = 0; y < kH - 10; ++y)
        for (int x = 0; x < kW + 6; ++x)
            ASSERT_EQ(shown.At(x, y), x < kW ? Pattern(x, y) : kBackgroundRgb) << "pixel " << x << "," << y;
}

TEST(PixelsOnThePaletteDevice, ANewWindowShowsItsBackgroundThroughTheSystemPalette) {
    sim::Reset(sim::Device::Palette256);
    sim::WindowDesc desc;
    desc.clientWidth = 4;
    desc.clientHeight = 3;
    desc.background = RGB(0xFF, 0xFF, 0xFF);  // a static colour of the system palette
    HWND hwnd = sim::CreateWindow(desc);
    const sim::Image shown = sim::Snapshot(hwnd);
    ASSERT_EQ(shown.width, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(shown.At(x, y), 0xFFFFFFu);
    EXPECT_TRUE(sim::Misuse().empty());
}

}  // namespace
