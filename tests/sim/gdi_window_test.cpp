// Window DCs: drawing into the client surface, the paint clip, the palette
// device's pixels through the system palette, and released DCs.
#include "tests/sim/gdi_fixture.h"

namespace gdi_test {
namespace {

using WindowDcTest = GdiTest;

constexpr std::uint32_t kGrey = 0x808080;  // the default class background

HWND Window(int w, int h) {
    sim::WindowDesc desc;
    desc.clientWidth = w;
    desc.clientHeight = h;
    return sim::CreateWindow(desc);
}

TEST_F(WindowDcTest, DrawsIntoTheClientAndItsSnapshot) {
    HWND hwnd = Window(6, 4);
    HDC dc = GetDC(hwnd);
    HBITMAP bm = ColorBitmap(3, 2, Coord);
    HDC mem = CreateCompatibleDC(dc);
    SelectObject(mem, bm);
    SetWindowOrgEx(dc, -1, -1, nullptr);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 3, 2, mem, 0, 0, SRCCOPY));
    RECT rc{4, 2, 9, 9};  // device 5.. : clipped at the client's edge
    FillRect(dc, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(SamePicture(Picture(6, 4,
                                    [](int x, int y) {
                                        if (x >= 1 && x <= 3 && y >= 1 && y <= 2) return Coord(x - 1, y - 1);
                                        return x == 5 && y == 3 ? 0u : kGrey;
                                    }),
                            sim::Snapshot(hwnd)));
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
    EXPECT_FALSE(BitBlt(dc, 0, 0, 3, 2, mem, 0, 0, SRCCOPY));
    ExpectMisuse("BitBlt: freed handle");
}

TEST_F(WindowDcTest, PaintDcDrawsOnlyInsideTheUpdateRegion) {
    HWND hwnd = Window(4, 4);
    ValidateRect(hwnd, nullptr);  // a new window starts all invalid
    RECT dirty{1, 1, 3, 2};
    InvalidateRect(hwnd, &dirty, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBITMAP bm = ColorBitmap(4, 4, Coord);
    HDC mem = CreateCompatibleDC(dc);
    SelectObject(mem, bm);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 4, 4, mem, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFFFu) << "outside the clip";
    EndPaint(hwnd, &ps);
    EXPECT_TRUE(SamePicture(Picture(4, 4, [](int x, int y) { return y == 1 && x >= 1 && x <= 2 ? Coord(x, y) : kGrey; }),
                            sim::Snapshot(hwnd)));
}

// The engine's path on a palette device: a cube palette realized through the
// window DC, a bitmap made from cube indices, copied into the window.
TEST_F(WindowDcTest, CubeIndicesShowTheirColoursOnThePaletteDevice) {
    sim::Reset(sim::Device::Palette256);
    HWND hwnd = Window(4, 1);
    HDC dc = GetDC(hwnd);
    auto lp = LogPalette(Cube(), PC_NOCOLLAPSE);
    HPALETTE pal = CreatePalette(AsLogPalette(lp));
    SelectPalette(dc, pal, FALSE);
    EXPECT_EQ(RealizePalette(dc), 216u);
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < 216; ++i) indices.push_back(i);
    const std::uint32_t picked[4] = {5, 30, 180, 215};  // blue, green, red, white
    Dib dib = MakeDib(4, 1, 8, false, indices, [&](int x, int) { return picked[x]; }, true);
    HBITMAP bm = CreateDIBitmap(dc, dib.Header(), CBM_INIT, dib.bits.data(), dib.Info(), DIB_PAL_COLORS);
    HDC mem = CreateCompatibleDC(dc);
    SelectPalette(mem, pal, FALSE);
    SelectObject(mem, bm);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 4, 1, mem, 0, 0, SRCCOPY));
    const std::uint32_t shown[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    EXPECT_TRUE(SamePicture(Picture(4, 1, [&](int x, int) { return shown[x]; }), sim::Snapshot(hwnd)));
    ReleaseDC(hwnd, dc);
}

// A 1-bit DIB made into a bitmap through a window DC, with DIB_PAL_COLORS
// into the window's realized 2-entry palette, becomes a bitmap of the
// device's depth in the palette's colours, black and white too (as Wine
// does); a monochrome bitmap is only had from CreateBitmap.
TEST_F(WindowDcTest, OneBitDibBecomesADeviceBitmapInItsColours) {
    struct Pair {
        std::uint32_t c0, c1;
    } pairs[] = {{0x0000FF, 0xFFFF00}, {0xD3D3D3, 0xFFFFC0}, {0x000000, 0xFFFFFF}};
    for (sim::Device device : {sim::Device::TrueColor, sim::Device::Palette256}) {
        for (const Pair& p : pairs) {
            SCOPED_TRACE(testing::Message() << (device == sim::Device::TrueColor ? "true colour " : "palette ")
                                            << std::hex << p.c0 << "/" << p.c1);
            sim::Reset(device);
            HWND hwnd = Window(6, 1);
            HDC dc = GetDC(hwnd);
            auto lp = LogPalette({p.c0, p.c1}, PC_NOCOLLAPSE);
            HPALETTE pal = CreatePalette(AsLogPalette(lp));
            SelectPalette(dc, pal, FALSE);
            RealizePalette(dc);
            auto value = [](int x, int) { return static_cast<std::uint32_t>((0x29 >> (5 - x)) & 1); };  // 101001
            Dib dib = MakeDib(6, 1, 1, false, {0, 1}, value, true);
            HBITMAP bm = CreateDIBitmap(dc, dib.Header(), CBM_INIT, dib.bits.data(), dib.Info(), DIB_PAL_COLORS);
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            ASSERT_TRUE(GetDIBits(nullptr, bm, 0, 0, nullptr, &info, DIB_RGB_COLORS));
            EXPECT_EQ(info.bmiHeader.biBitCount, device == sim::Device::TrueColor ? 32 : 8);
            HDC mem = CreateCompatibleDC(dc);
            SelectPalette(mem, pal, FALSE);
            HGDIOBJ old = SelectObject(mem, bm);
            ASSERT_TRUE(BitBlt(dc, 0, 0, 6, 1, mem, 0, 0, SRCCOPY));
            EXPECT_TRUE(SamePicture(Picture(6, 1, [&](int x, int y) { return value(x, y) ? p.c1 : p.c0; }),
                                    sim::Snapshot(hwnd)));
            SelectObject(mem, old);
            DeleteDC(mem);
            ReleaseDC(hwnd, dc);
        }
    }
}

}  // namespace
}  // namespace gdi_test
