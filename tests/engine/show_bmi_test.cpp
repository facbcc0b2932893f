// The source header, the palette and the display header that open builds:
// the outcomes by depth and device, the entries, the index header, a colour
// count above the depth, and every block or palette that cannot be had.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ingest/tiles.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

using testing_support::EngineTest;
using testing_support::HeaderOf;
using testing_support::NothingLive;
using testing_support::RandomImage;

// Copies of the view's blocks, read the way a test host may.
std::vector<BYTE> BlockBytes(HGLOBAL h) {
    std::vector<BYTE> bytes(GlobalSize(h));
    const void* p = GlobalLock(h);
    std::memcpy(bytes.data(), p, bytes.size());
    GlobalUnlock(h);
    return bytes;
}

std::vector<PALETTEENTRY> LogPaletteOf(HLOCAL h) {
    const auto* log = static_cast<const LOGPALETTE*>(LocalLock(h));
    EXPECT_EQ(log->palVersion, 0x300);
    std::vector<PALETTEENTRY> entries(log->palPalEntry, log->palPalEntry + log->palNumEntries);
    LocalUnlock(h);
    return entries;
}

class ShowBmiTest : public EngineTest {};

TEST_F(ShowBmiTest, OutcomesByDepthAndDevice) {
    struct Case {
        int bits;
        sim::Device device;
        int colors;
        int entries;  // 0: no palette
        bool quantize;
    };
    const Case cases[] = {
        {1, sim::Device::TrueColor, 2, 2, false},     {4, sim::Device::TrueColor, 9, 9, false},
        {8, sim::Device::TrueColor, 0, 256, false},   {24, sim::Device::TrueColor, 0, 0, false},
        {1, sim::Device::Palette256, 2, 2, false},    {8, sim::Device::Palette256, 100, 100, false},
        {24, sim::Device::Palette256, 0, 216, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits on device " + std::to_string(static_cast<int>(c.device)));
        UseDevice(c.device);
        host::Image image = RandomImage(20, 10, c.bits, 7, c.colors);
        if (c.bits < 24) image.palette[0] = RGBQUAD{10, 20, 30, 0};
        host::ViewHost& v = MakeView(image);
        v.Open();
        const DEViewState& view = v.View();
        // The true-colour screen has 32 bits a pixel and NUMCOLORS -1, kept in 16 bits.
        EXPECT_EQ(view.wDevColors, c.device == sim::Device::Palette256 ? 256 : 0xFFFF);
        EXPECT_EQ((view.dwFlags & DEF_QUANTIZE24) != 0, c.quantize);

        // The source header: the section's own description and colours.
        const std::vector<BYTE> source = BlockBytes(view.hSourceBmi);
        const BITMAPINFOHEADER sh = HeaderOf(view.hSourceBmi);
        EXPECT_EQ(sh.biSize, 40u);
        EXPECT_EQ(sh.biPlanes, 1);
        EXPECT_EQ(sh.biBitCount, c.bits);
        EXPECT_EQ(sh.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(sh.biClrUsed, image.palette.size());
        EXPECT_EQ(source.size(), 40u + 4u * (c.bits < 24 ? 1u << c.bits : 0u));
        if (c.bits < 24) {
            EXPECT_EQ(0, std::memcmp(source.data() + 40, image.palette.data(), 4 * image.palette.size()));
        }

        if (c.entries == 0) {
            EXPECT_FALSE(view.hPalette);
            EXPECT_EQ(view.wColorUse, DIB_RGB_COLORS);
            EXPECT_EQ(view.hDisplayBmi, view.hSourceBmi);
            continue;
        }
        ASSERT_TRUE(view.hPalette);
        EXPECT_EQ(view.wColorUse, DIB_PAL_COLORS);
        const std::vector<PALETTEENTRY> entries = LogPaletteOf(view.hLogPalette);
        ASSERT_EQ(static_cast<int>(entries.size()), c.entries);
        for (const PALETTEENTRY& e : entries) EXPECT_EQ(e.peFlags, PC_NOCOLLAPSE);
        if (c.quantize) {
            EXPECT_EQ(entries[5].peBlue, 255);
            EXPECT_EQ(entries[180].peRed, 255);
            EXPECT_EQ(entries[43].peGreen, 51);
        } else {
            // Blue 10, green 20, red 30 in the table is red 30, green 20, blue 10 here.
            EXPECT_EQ(entries[0].peRed, 30);
            EXPECT_EQ(entries[0].peGreen, 20);
            EXPECT_EQ(entries[0].peBlue, 10);
        }
        // The index header: the source's 40 bytes (bar the size of the last
        // tile made, which realization writes), then 0 .. n - 1.
        ASSERT_NE(view.hDisplayBmi, view.hSourceBmi);
        const std::vector<BYTE> display = BlockBytes(view.hDisplayBmi);
        ASSERT_EQ(display.size(), 40u + 2u * c.entries);
        EXPECT_EQ(0, std::memcmp(display.data(), source.data(), 4));
        EXPECT_EQ(0, std::memcmp(display.data() + 12, source.data() + 12, 28));
        for (int i = 0; i < c.entries; ++i) {
            WORD index;
            std::memcpy(&index, display.data() + 40 + 2 * i, 2);
            ASSERT_EQ(index, i);
        }
    }
}

// A table longer than the depth can index is cut to 2^bits entries: the
// header block is not overrun, nor the host's smaller colour block read past.
TEST_F(ShowBmiTest, ColourCountAboveTheDepthIsCutToTheDepth) {
    const host::Image image = RandomImage(20, 10, 4, 8);
    host::ViewHost& v = MakeView(image);
    host::Info(v.Section()).wColorCount = 40;
    v.Open();
    const DEViewState& view = v.View();
    EXPECT_EQ(HeaderOf(view.hSourceBmi).biClrUsed, 16u);
    EXPECT_EQ(GlobalSize(view.hSourceBmi), 40u + 64u);
    EXPECT_EQ(LogPaletteOf(view.hLogPalette).size(), 16u);
    EXPECT_EQ(GlobalSize(view.hDisplayBmi), 40u + 32u);
}

// A count the depth allows but the host's colour block does not hold (200
// at 8 bits, a block of 16 entries): the copy stops at the block's end, and
// the entries it has no colours for stay zero.
TEST_F(ShowBmiTest, ColourCountBeyondTheHostsBlockIsReadOnlyAsFarAsItGoes) {
    const host::Image image = RandomImage(20, 10, 8, 8, 16);
    host::ViewHost& v = MakeView(image);
    ASSERT_EQ(GlobalSize(host::Info(v.Section()).hColorTable), 16u * sizeof(RGBQUAD));
    host::Info(v.Section()).wColorCount = 200;
    v.Open();
    const DEViewState& view = v.View();
    const std::vector<BYTE> source = BlockBytes(view.hSourceBmi);
    ASSERT_EQ(source.size(), 40u + 256u * 4u);
    EXPECT_EQ(HeaderOf(view.hSourceBmi).biClrUsed, 200u);
    EXPECT_EQ(std::memcmp(source.data() + 40, image.palette.data(), 16 * sizeof(RGBQUAD)), 0);
    EXPECT_TRUE(std::all_of(source.begin() + 40 + 16 * 4, source.end(), [](BYTE b) { return b == 0; }));
}

// Whatever cannot be had, the view stays as usable as it can be and close
// still frees everything it got.
TEST_F(ShowBmiTest, BlocksOrPaletteThatCannotBeHad) {
    struct Case {
        const char* what;
        int bits;
        sim::Device device;
        sim::Fn fn;
        int nth;
        bool palette;
        bool tiles;  // the tiles still get bitmaps
    };
    const Case cases[] = {
        {"source header", 8, sim::Device::TrueColor, sim::Fn::GlobalAlloc, 1, false, false},
        {"LOGPALETTE", 8, sim::Device::TrueColor, sim::Fn::LocalAlloc, 1, false, true},
        {"display header", 8, sim::Device::TrueColor, sim::Fn::GlobalAlloc, 2, true, true},
        {"palette", 8, sim::Device::TrueColor, sim::Fn::CreatePalette, 1, false, true},
        {"cube palette", 24, sim::Device::Palette256, sim::Fn::CreatePalette, 1, false, true},
        {"cube display header", 24, sim::Device::Palette256, sim::Fn::GlobalAlloc, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseDevice(c.device);
        host::ViewHost& v = MakeView(RandomImage(20, 30, c.bits, 9), {10, 0});
        sim::FailNth(c.fn, c.nth);
        v.Open();
        EXPECT_TRUE(sim::FaultFired());
        const DEViewState& view = v.View();
        EXPECT_EQ(static_cast<bool>(view.hPalette), c.palette);
        // Without an index header, bitmaps come from the section's own colours.
        EXPECT_EQ(view.hDisplayBmi, view.hSourceBmi);
        EXPECT_EQ(view.wColorUse, DIB_RGB_COLORS);
        EXPECT_FALSE(view.dwFlags & DEF_QUANTIZE24);
        EXPECT_EQ(view.wTileCount, 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<bool>(view.lpTiles[i].hBitmap), c.tiles) << "tile " << i;
        for (const sim::Call& call : sim::TraceNamed("CreateDIBitmap")) EXPECT_EQ(call.args.back(), DIB_RGB_COLORS);
        if (c.tiles && c.bits == 24) {
            EXPECT_EQ(HeaderOf(view.hDisplayBmi).biBitCount, 24);
        }
        InvalidateRect(v.Window(), nullptr, TRUE);
        v.Paint();
        v.Close();
        EXPECT_TRUE(NothingLive(sim::Caller::Engine));
        host::ClearBailOuts();
    }
}

}  // namespace
