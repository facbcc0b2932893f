// Mapping modes and StretchDIBits: scaled output, the bottom-up source
// origin, window origins, rounding, and reads that stay inside the DIB.
#include "tests/sim/gdi_fixture.h"

namespace gdi_test {
namespace {

using MappingTest = GdiTest;

TEST_F(MappingTest, AnisotropicThreeTimesGivesExactBlocksWithTheFirstRowAtTheBottom) {
    HDC out = sim::CreateOutputDC(6, 6);
    EXPECT_EQ(SetMapMode(out, MM_ANISOTROPIC), MM_TEXT);
    EXPECT_TRUE(SetWindowExtEx(out, 1, 1, nullptr));
    EXPECT_TRUE(SetViewportExtEx(out, 3, 3, nullptr));
    SetStretchBltMode(out, COLORONCOLOR);
    const std::uint32_t px[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}};  // memory rows, bottom first
    Dib dib = MakeDib(2, 2, 24, false, {}, [&](int x, int y) { return px[1 - y][x]; });
    EXPECT_EQ(StretchDIBits(out, 0, 0, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_TRUE(SamePicture(Picture(6, 6, [&](int x, int y) { return px[1 - y / 3][x / 3]; }), sim::Snapshot(out)));
}

TEST_F(MappingTest, SourceRowsCountFromTheBottomOfABottomUpDib) {
    const int w = 2, h = 4;
    struct Case {
        bool topDown;
        int ys;
        int firstPictureRow;  // the DIB row (from the top) that lands on destination row 0
    } cases[] = {
        {false, 0, 2},  // rows 0 and 1 from the bottom: picture rows 3 and 2, upright
        {false, 2, 0},
        {true, 0, 0},
        {true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.topDown ? "top-down" : "bottom-up") << ", ys " << c.ys);
        sim::Reset();
        HDC out = sim::CreateOutputDC(w, 2);
        Dib dib = MakeDib(w, h, 24, c.topDown, {}, Coord);
        EXPECT_EQ(StretchDIBits(out, 0, 0, w, 2, 0, c.ys, w, 2, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 2);
        EXPECT_TRUE(SamePicture(Picture(w, 2, [&](int x, int y) { return Coord(x, c.firstPictureRow + y); }),
                                sim::Snapshot(out)));
    }
}

// The source rectangle reaches past the DIB on every side; only the DIB's own
// rows are read (the bits buffer holds nothing more) and the rest is left alone.
TEST_F(MappingTest, StretchDIBitsReadsOnlyTheDibsRows) {
    HDC out = sim::CreateOutputDC(6, 6);
    Dib dib = MakeDib(2, 2, 8, false, {0x000000, 0xFF0000}, [](int x, int y) { return static_cast<std::uint32_t>(x ^ y); });
    EXPECT_EQ(StretchDIBits(out, 0, 0, 6, 6, -2, -2, 6, 6, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 2);
    // Bottom-up: source y -2..3 from the bottom; picture rows are 1 - (source y).
    EXPECT_TRUE(SamePicture(Picture(6, 6,
                                    [](int x, int y) {
                                        int sx = x - 2, sy = 5 - y - 2;
                                        if (sx < 0 || sx > 1 || sy < 0 || sy > 1) return 0xFFFFFFu;
                                        return (sx ^ (1 - sy)) ? 0xFF0000u : 0u;
                                    }),
                            sim::Snapshot(out)));
}

TEST_F(MappingTest, WindowOriginShiftsEveryDrawingCall) {
    HDC out = sim::CreateOutputDC(4, 4);
    POINT old{-1, -1};
    EXPECT_TRUE(SetWindowOrgEx(out, 10, 20, &old));
    EXPECT_EQ(old.x, 0);
    EXPECT_EQ(old.y, 0);
    POINT now{};
    EXPECT_TRUE(GetWindowOrgEx(out, &now));
    EXPECT_EQ(now.x, 10);
    EXPECT_EQ(now.y, 20);
    Dib dib = MakeDib(2, 2, 24, true, {}, Coord);
    StretchDIBits(out, 11, 21, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    RECT rc{10, 20, 11, 21};
    FillRect(out, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(SamePicture(Picture(4, 4,
                                    [](int x, int y) {
                                        if (x == 0 && y == 0) return 0u;
                                        return x >= 1 && x <= 2 && y >= 1 && y <= 2 ? Coord(x - 1, y - 1) : 0xFFFFFFu;
                                    }),
                            sim::Snapshot(out)));
    EXPECT_EQ(GetPixel(out, 10, 20), RGB(0, 0, 0));
}

TEST_F(MappingTest, ExtentsCountOnlyInScaledModesAndRoundHalvesUp) {
    HDC out = sim::CreateOutputDC(8, 1);
    SIZE old{};
    EXPECT_TRUE(SetViewportExtEx(out, 5, 5, &old));  // ignored in MM_TEXT
    EXPECT_EQ(old.cx, 1);
    RECT first{0, 0, 1, 1};
    FillRect(out, &first, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(out, 1, 0), RGB(255, 255, 255));

    // Window 2 : viewport 3. Logical 1 maps to 1.5, rounded up to device 2.
    SetMapMode(out, MM_ANISOTROPIC);
    SetWindowExtEx(out, 2, 1, nullptr);
    SetViewportExtEx(out, 3, 1, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT second{1, 0, 3, 1};  // device 2 .. 5 (4.5 rounds up)
    FillRect(out, &second, red);
    sim::Image shot = sim::Snapshot(out);
    const std::uint32_t expected[8] = {0, 0xFFFFFF, 0xFF0000, 0xFF0000, 0xFF0000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    EXPECT_TRUE(SamePicture(Picture(8, 1, [&](int x, int) { return expected[x]; }), shot));

    // MM_ISOTROPIC keeps both axes at the smaller scale.
    SetMapMode(out, MM_ISOTROPIC);
    SetWindowExtEx(out, 1, 1, nullptr);
    SetViewportExtEx(out, 4, 2, nullptr);
    EXPECT_TRUE(SetViewportExtEx(out, 4, 2, &old));
    EXPECT_EQ(old.cx, 2);
    EXPECT_EQ(old.cy, 2);
    EXPECT_EQ(SetMapMode(out, MM_TEXT), MM_ISOTROPIC);
}

}  // namespace
}  // namespace gdi_test
