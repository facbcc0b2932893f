// Logical palettes and the system palette of the palette device:
// realization counts, slots, collapse, background mapping and queries.
#include <array>
#include <cstring>

#include "tests/sim/gdi_fixture.h"

namespace gdi_test {
namespace {

// Runs each test on the 256-colour device in place of the base class's default machine. The misuse
// check in GdiTest::TearDown still applies, and a test that needs another device resets again
// before it creates any handle.
class PaletteTest : public GdiTest {
protected:
    void SetUp() override { sim::Reset(sim::Device::Palette256); }

    HPALETTE Make(const std::vector<std::uint32_t>& colors, BYTE flags) {
        // The buffer needs a name because AsLogPalette only points into it, and it must live until
        // CreatePalette returns.
        auto lp = LogPalette(colors, flags);
        return CreatePalette(AsLogPalette(lp));
    }
    // Reads the system palette afresh on each call, so the result reflects the latest
    // RealizePalette. The index must be within 0 to 255.
    static std::uint32_t Slot(int i) {
        PALETTEENTRY e = sim::SystemPalette()[static_cast<std::size_t>(i)];
        return (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
    }
};

// n colours far from the statics and from each other.
std::vector<std::uint32_t> Spread(int n) {
    std::vector<std::uint32_t> c;
    // No lower byte carries, so the red byte is simply 0x10 + i and no two entries match. Entry
    // 239 is 0xFF7EBD; one more would overflow 24 bits, so n must not exceed 240.
    for (int i = 0; i < n; ++i) c.push_back(0x010203u * static_cast<std::uint32_t>(i % 64) + 0x102030u + (static_cast<std::uint32_t>(i / 64) << 22));
    return c;
}

TEST_F(PaletteTest, ForegroundCubeTakesFreeSlotsOnceThenChangesNothing) {
    HDC dc = CreateCompatibleDC(nullptr);
    auto cube = Cube();
    SelectPalette(dc, Make(cube, PC_NOCOLLAPSE), FALSE);
    EXPECT_EQ(RealizePalette(dc), 216u);
    // The count covers entries whose mapping changed, so repeating the call with the same palette
    // gives 0.
    EXPECT_EQ(RealizePalette(dc), 0u);
    // PC_NOCOLLAPSE: even black and white get slots of their own, in entry order.
    for (int i = 0; i < 216; ++i) ASSERT_EQ(Slot(10 + i), cube[static_cast<std::size_t>(i)]) << "entry " << i;
    EXPECT_EQ(Slot(0), 0x000000u);
    EXPECT_EQ(Slot(9), 0xA6CAF0u);
    EXPECT_EQ(Slot(246), 0xFFFBF0u);
    EXPECT_EQ(Slot(255), 0xFFFFFFu);
}

TEST_F(PaletteTest, MoreEntriesThanFreeSlotsAllCountAsMapped) {
    HDC dc = CreateCompatibleDC(nullptr);
    auto colors = Spread(240);
    SelectPalette(dc, Make(colors, PC_NOCOLLAPSE), FALSE);
    EXPECT_EQ(RealizePalette(dc), 240u);
    // The statics hold slots 0 to 9 and 246 to 255, which leaves 236 free. Entries 0 to 235 fill
    // them, the last landing in slot 245; the remaining four get no slot of their own yet are in
    // the count of 240.
    EXPECT_EQ(Slot(245), colors[235]);
    EXPECT_EQ(RealizePalette(dc), 0u);
    // In the background it keeps the slots it holds: nothing changes.
    HPALETTE pal = SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SelectPalette(dc, pal, TRUE);
    EXPECT_EQ(RealizePalette(dc), 0u);
}

TEST_F(PaletteTest, BackgroundMapsToExistingColoursAndLeavesTheSystemPaletteAlone) {
    HDC front = CreateCompatibleDC(nullptr);
    SelectPalette(front, Make(Cube(), PC_NOCOLLAPSE), FALSE);
    RealizePalette(front);
    // Taken after the foreground palette is realized, so that any later difference can only come
    // from the background one.
    auto before = sim::SystemPalette();

    HDC back = CreateCompatibleDC(nullptr);
    // The first colour is in the cube and matches exactly; the other two lie one step per channel
    // from black and from pure red.
    HPALETTE other = Make({0x330000, 0x010101, 0xFE0000}, PC_NOCOLLAPSE);
    SelectPalette(back, other, TRUE);
    // All three entries are newly mapped and so counted, although no slot of the system palette
    // changes.
    EXPECT_EQ(RealizePalette(back), 3u);
    EXPECT_EQ(RealizePalette(back), 0u);
    auto after = sim::SystemPalette();
    for (int i = 0; i < 256; ++i) ASSERT_EQ(0, std::memcmp(&before[i], &after[i], sizeof(PALETTEENTRY))) << "slot " << i;

    // Drawn through the background palette, entries show the nearest existing colours.
    Dib dib = MakeDib(3, 1, 8, false, {0, 1, 2}, [](int x, int) { return static_cast<std::uint32_t>(x); }, true);
    HBITMAP bm = CreateDIBitmap(back, dib.Header(), CBM_INIT, dib.bits.data(), dib.Info(), DIB_PAL_COLORS);
    EXPECT_TRUE(SamePicture(Picture(3, 1, [](int x, int) { return std::array<std::uint32_t, 3>{0x330000, 0x000000, 0xFF0000}[x]; }),
                            sim::SnapshotBitmap(bm)));
}

TEST_F(PaletteTest, OnlyCollapsibleEntriesShareSlots) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectPalette(dc, Make({0xFFFFFF, 0x123456, 0x123456}, 0), FALSE);
    // White shares the static slot 255 and the second 0x123456 shares slot 10, but shared entries
    // still count as mapped.
    EXPECT_EQ(RealizePalette(dc), 3u);
    EXPECT_EQ(Slot(10), 0x123456u);
    EXPECT_EQ(Slot(11), 0x000000u) << "the duplicate and white took no slot";

    SelectPalette(dc, Make({0xFFFFFF, 0x123456, 0x123456}, PC_NOCOLLAPSE), FALSE);
    EXPECT_EQ(RealizePalette(dc), 3u);
    // The new foreground palette starts again at slot 10 and replaces the colour left there by the
    // first one.
    EXPECT_EQ(Slot(10), 0xFFFFFFu);
    EXPECT_EQ(Slot(11), 0x123456u);
    EXPECT_EQ(Slot(12), 0x123456u);
}

TEST_F(PaletteTest, TrueColourDeviceRealizesNothing) {
    sim::Reset(sim::Device::TrueColor);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectPalette(dc, Make(Cube(), PC_NOCOLLAPSE), FALSE);
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, nullptr), 0u);
}

TEST_F(PaletteTest, QueriesAndTheStockPalette) {
    HPALETTE pal = Make({0xFF0000, 0x00FF00, 0x0000FF}, 0);
    EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 3u);
    PALETTEENTRY two[2]{};
    // Five entries are asked for from index 1 but only two exist there, so the two-element array
    // is enough and two[1] is palette entry 2, blue.
    EXPECT_EQ(GetPaletteEntries(pal, 1, 5, two), 2u);
    EXPECT_EQ(two[1].peBlue, 0xFF);
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(10, 200, 30)), 1u);

    HPALETTE stock = HPALETTE(GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectPalette(dc, pal, FALSE), stock);
    // Puts the stock palette back, so pal is no longer selected in the DC when the stock one is
    // deleted below.
    EXPECT_EQ(SelectPalette(dc, stock, FALSE), pal);
    EXPECT_TRUE(DeleteObject(stock));  // harmless: the stock palette stays
    EXPECT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u);
    // The one live palette is pal; the stock palette is not counted.
    EXPECT_EQ(sim::LiveObjects(sim::Kind::Palette).count, 1);
}

TEST_F(PaletteTest, RefusesMalformedPalettes) {
    for (WORD version : {WORD{0x200}, WORD{0x300}}) {
        for (WORD count : {WORD{0}, WORD{1}, WORD{257}}) {
            // Version 0x300 with one entry is the only well-formed pair, so it is skipped and five
            // malformed ones remain.
            if (version == 0x300 && count == 1) continue;
            SCOPED_TRACE(testing::Message() << "version " << version << ", " << count << " entries");
            // Room for 257 entries, so even the largest count describes memory that is really
            // there and the refusal has to rest on the header's values.
            std::vector<std::uint8_t> b(8 + 4 * 257, 0);
            auto* lp = reinterpret_cast<LOGPALETTE*>(b.data());
            lp->palVersion = version;
            lp->palNumEntries = count;
            EXPECT_FALSE(CreatePalette(lp));
        }
    }
    ExpectMisuse("LOGPALETTE");
}

TEST_F(PaletteTest, DeviceCapabilitiesOfBothScreens) {
    struct Case {
        sim::Device device;
        int bits, numColors, sizePalette, reserved;
        bool palette;
    } cases[] = {
        {sim::Device::TrueColor, 32, -1, 0, 0, false},  // as Wine reports a 24-bit X screen
        {sim::Device::Palette256, 8, 20, 256, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        sim::Reset(c.device);
        for (bool output : {false, true}) {
            HDC dc = output ? sim::CreateOutputDC(8, 8) : CreateCompatibleDC(nullptr);
            // An output DC reports 24 bits and no palette on either device, so the table's values
            // apply to the screen DC alone.
            EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), output ? 24 : c.bits);
            EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
            EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), output ? -1 : c.numColors);
            EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), output ? 0 : c.sizePalette);
            EXPECT_EQ(GetDeviceCaps(dc, NUMRESERVED), output ? 0 : c.reserved);
            int caps = GetDeviceCaps(dc, RASTERCAPS);
            EXPECT_EQ((caps & RC_PALETTE) != 0, c.palette && !output);
            // Masking first and comparing with the full set demands all four flags, where a plain
            // non-zero test would accept any one of them.
            EXPECT_EQ(caps & (RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_STRETCHDIB),
                      RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_STRETCHDIB);
        }
    }
}

}  // namespace
}  // namespace gdi_test
