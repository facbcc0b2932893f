// DIB conversion into device bitmaps: every depth, both row orders, both
// colour uses, mono by colour, line ranges and refused headers.
#include <array>

#include "tests/sim/gdi_fixture.h"

namespace gdi_test {
namespace {

using DibTest = GdiTest;

// Distinct colours for a colour table of n entries.
std::vector<std::uint32_t> Colors(int n) {
    std::vector<std::uint32_t> t;
    // The multiplication binds before the XOR, so entry 0 is 0x804020 and entry 1 is 0x0F0F0F ^
    // 0x804020 = 0x8F4F2F. The three channels of an entry differ for the small n used here, so a
    // swapped channel order shows up.
    for (int i = 0; i < n; ++i) t.push_back(0x0F0F0Fu * static_cast<std::uint32_t>(i) ^ 0x804020u);
    return t;
}

TEST_F(DibTest, EveryDepthAndRowOrderIntoAColourBitmap) {
    const int w = 11, h = 3;  // odd width: every depth has row padding
    for (int bits : {1, 4, 8, 24}) {
        for (bool topDown : {false, true}) {
            for (bool viaSetDIBits : {false, true}) {
                SCOPED_TRACE(testing::Message() << bits << " bits, " << (topDown ? "top-down" : "bottom-up")
                                                << (viaSetDIBits ? ", SetDIBits" : ", CreateDIBitmap"));
                sim::Reset();
                // This gives 2 entries at 1 bit but only 7 of the possible 16 or 256 at 4 and 8
                // bits, so a converter that expects a full table would read past the end of the
                // info buffer.
                int n = bits == 24 ? 0 : std::min(1 << bits, 7);
                auto table = Colors(n);
                // The depth is tested first because n is 0 at 24 bits and must not reach the
                // modulo. With seven colours the rows start at indices 0, 2 and 4, which makes
                // swapped rows visible.
                auto value = [&](int x, int y) { return bits == 24 ? Coord(x, y) : static_cast<std::uint32_t>(x + 2 * y) % n; };
                Dib dib = MakeDib(w, h, bits, topDown, table, value);
                HDC dc = CreateCompatibleDC(nullptr);
                HBITMAP bm;
                if (viaSetDIBits) {
                    bm = CreateBitmap(w, h, 1, 32, nullptr);
                    EXPECT_EQ(SetDIBits(dc, bm, 0, h, dib.bits.data(), dib.Info(), DIB_RGB_COLORS), h);
                } else {
                    bm = CreateDIBitmap(dc, dib.Header(), CBM_INIT, dib.bits.data(), dib.Info(), DIB_RGB_COLORS);
                }
                ASSERT_TRUE(bm);
                EXPECT_TRUE(SamePicture(Picture(w, h, [&](int x, int y) { return bits == 24 ? Coord(x, y) : table[value(x, y)]; }),
                                        sim::SnapshotBitmap(bm)));
            }
        }
    }
}

TEST_F(DibTest, GetDIBitsGivesBackWhatSetDIBitsPut) {
    for (bool topDown : {false, true}) {
        Dib dib = MakeDib(5, 3, 24, topDown, {}, Coord);
        HBITMAP bm = CreateDIBitmap(nullptr, dib.Header(), CBM_INIT, dib.bits.data(), dib.Info(), DIB_RGB_COLORS);
        // The 0xAA fill shows up in any byte that GetDIBits leaves unwritten. The buffers are
        // compared whole, so the padding byte of each row (15 bytes of pixels in a stride of 16)
        // must come back as the zero MakeDib put there.
        std::vector<std::uint8_t> back(dib.bits.size(), 0xAA);
        BITMAPINFO info{};
        info.bmiHeader = *dib.Header();
        EXPECT_EQ(GetDIBits(nullptr, bm, 0, 3, back.data(), &info, DIB_RGB_COLORS), 3);
        EXPECT_EQ(back, dib.bits) << (topDown ? "top-down" : "bottom-up");
    }
}

TEST_F(DibTest, PaletteIndicesGoThroughTheSelectedPalette) {
    auto lp = LogPalette({0xFF0000, 0x00FF00, 0x0000FF}, PC_NOCOLLAPSE);
    HPALETTE pal = CreatePalette(AsLogPalette(lp));
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectPalette(dc, pal, FALSE), HPALETTE(GetStockObject(DEFAULT_PALETTE)));
    // Two lookups lie between pixel and colour: pixel 0 holds 0, table[0] is 2, and palette entry
    // 2 is blue. Pixels 1 and 2 reach entries 0 and 1, red and green.
    Dib dib = MakeDib(3, 1, 8, false, {2, 0, 1}, [](int x, int) { return static_cast<std::uint32_t>(x); }, true);
    HBITMAP bm = CreateDIBitmap(dc, dib.Header(), CBM_INIT, dib.bits.data(), dib.Info(), DIB_PAL_COLORS);
    EXPECT_TRUE(SamePicture(Picture(3, 1, [](int x, int) { return std::array<std::uint32_t, 3>{0x0000FF, 0xFF0000, 0x00FF00}[x]; }),
                            sim::SnapshotBitmap(bm)));

    // An index past the palette takes entry 0, as Win32 does.
    Dib past = MakeDib(1, 1, 8, false, {5}, [](int, int) { return 0u; }, true);
    HBITMAP pastBm = CreateDIBitmap(dc, past.Header(), CBM_INIT, past.bits.data(), past.Info(), DIB_PAL_COLORS);
    EXPECT_EQ(sim::SnapshotBitmap(pastBm).At(0, 0), 0xFF0000u);
    // This has to follow the conversion that records the misuse; the flag it sets keeps TearDown
    // from failing the test over the same entry.
    ExpectMisuse("index past the selected palette");
}

// Mono bitmaps take each table colour's nearest of black and white, whatever its index.
TEST_F(DibTest, MonoMapsByColourNotByIndex) {
    // The last case sits on the midpoint: per channel, 0x80 is 127 from white and 128 from black,
    // and 0x7F is the other way round. In the second case both colours have two channels at zero,
    // so both go black.
    struct Case {
        std::uint32_t c0, c1;
        std::uint32_t shown0, shown1;
    } cases[] = {
        {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000},
        {0xFF0000, 0x0000FF, 0x000000, 0x000000},
        {0x808080, 0x7F7F7F, 0xFFFFFF, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.c0 << ", " << c.c1);
        Dib dib = MakeDib(2, 1, 1, false, {c.c0, c.c1}, [](int x, int) { return static_cast<std::uint32_t>(x); });
        HBITMAP bm = CreateBitmap(2, 1, 1, 1, nullptr);
        EXPECT_EQ(SetDIBits(nullptr, bm, 0, 1, dib.bits.data(), dib.Info(), DIB_RGB_COLORS), 1);
        EXPECT_TRUE(SamePicture(Picture(2, 1, [&](int x, int) { return x ? c.shown1 : c.shown0; }), sim::SnapshotBitmap(bm)));
    }
}

// SetDIBits reads exactly the lines it sets (the buffers below hold nothing more).
TEST_F(DibTest, SetDIBitsConvertsALineRangeCountedFromTheBottom) {
    const int w = 3, h = 4;
    Dib full = MakeDib(w, h, 24, false, {}, Coord);
    HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr);
    std::size_t stride = static_cast<std::size_t>(full.Stride());
    // Lines 1 and 2 from the bottom: picture rows 2 and 1.
    std::vector<std::uint8_t> two(full.bits.begin() + stride, full.bits.begin() + 3 * stride);
    EXPECT_EQ(SetDIBits(nullptr, bm, 1, 2, two.data(), full.Info(), DIB_RGB_COLORS), 2);
    // More lines asked for than the DIB has: only the top line exists.
    std::vector<std::uint8_t> one(full.bits.end() - stride, full.bits.end());
    EXPECT_EQ(SetDIBits(nullptr, bm, 3, 5, one.data(), full.Info(), DIB_RGB_COLORS), 1);
    EXPECT_TRUE(SamePicture(Picture(w, h, [](int x, int y) { return y == 3 ? 0u : Coord(x, y); }), sim::SnapshotBitmap(bm)));
}

TEST_F(DibTest, RefusesHeadersItCannotRead) {
    struct Case {
        const char* name;
        void (*spoil)(BITMAPINFOHEADER&);
    } cases[] = {
        {"16 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }},
        {"run-length encoded", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }},
        {"two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }},
        {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
        {"rows beyond any memory", [](BITMAPINFOHEADER& h) { h.biWidth = 0x7FFFFFFF, h.biHeight = 0x7FFFFFFF; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Reset();
        Dib dib = MakeDib(2, 2, 8, false, {0, 0xFFFFFF}, [](int, int) { return 1u; });
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.info.data());
        // The header is spoilt only after MakeDib has sized the buffers from the good values, so
        // the bits stay those of a 2 x 2 DIB whatever the header now claims.
        c.spoil(*h);
        HBITMAP target = CreateBitmap(2, 2, 1, 32, nullptr);
        EXPECT_EQ(SetDIBits(nullptr, target, 0, 2, dib.bits.data(), dib.Info(), DIB_RGB_COLORS), 0);
        EXPECT_FALSE(sim::Misuse().empty());
        HDC dc = CreateCompatibleDC(nullptr);
        Dib good = MakeDib(2, 2, 8, false, {0, 0xFFFFFF}, [](int, int) { return 1u; });
        // The first header, which gives the new bitmap's size, is a good one here, so the refusal
        // must come from the spoilt BITMAPINFO that describes the bits.
        EXPECT_FALSE(CreateDIBitmap(dc, good.Header(), CBM_INIT, dib.bits.data(), dib.Info(), DIB_RGB_COLORS));
        // Set directly, since the check above asks for some misuse and no particular text; without
        // the flag TearDown would report it as a failure.
        expectMisuse_ = true;
    }
}

TEST_F(DibTest, PaletteDeviceMapsColoursToRealizedSlots) {
    sim::Reset(sim::Device::Palette256);
    HDC dc = CreateCompatibleDC(nullptr);
    // With the default palette an RGB DIB can only reach the static colours.
    Dib rgb = MakeDib(2, 1, 24, false, {}, [](int x, int) { return x ? 0xF00808u : 0x123456u; });
    HBITMAP statics = CreateDIBitmap(dc, rgb.Header(), CBM_INIT, rgb.bits.data(), rgb.Info(), DIB_RGB_COLORS);
    EXPECT_TRUE(SamePicture(Picture(2, 1, [](int x, int) { return x ? 0xFF0000u : 0x000080u; }), sim::SnapshotBitmap(statics)));

    // A realized palette gives its own colours, by index and by nearest colour.
    auto lp = LogPalette({0x123456, 0x654321, 0xABCDEF}, PC_NOCOLLAPSE);
    SelectPalette(dc, CreatePalette(AsLogPalette(lp)), FALSE);
    // Selecting alone does not put the colours into the system palette. Realizing must come before
    // the two conversions below, which expect 0x123456 itself where the static dark blue stood
    // before.
    EXPECT_EQ(RealizePalette(dc), 3u);
    Dib idx = MakeDib(3, 1, 4, false, {2, 1, 0}, [](int x, int) { return static_cast<std::uint32_t>(x); }, true);
    HBITMAP byIndex = CreateDIBitmap(dc, idx.Header(), CBM_INIT, idx.bits.data(), idx.Info(), DIB_PAL_COLORS);
    EXPECT_TRUE(SamePicture(Picture(3, 1, [](int x, int) { return std::array<std::uint32_t, 3>{0xABCDEF, 0x654321, 0x123456}[x]; }),
                            sim::SnapshotBitmap(byIndex)));
    HBITMAP byColour = CreateDIBitmap(dc, rgb.Header(), CBM_INIT, rgb.bits.data(), rgb.Info(), DIB_RGB_COLORS);
    EXPECT_EQ(sim::SnapshotBitmap(byColour).At(0, 0), 0x123456u);
}

}  // namespace
}  // namespace gdi_test
