// StretchBlt and BitBlt: stepping, mirroring (also in place), clipping,
// stretching and the conversions between mono and colour.
#include "tests/sim/gdi_fixture.h"

namespace gdi_test {
namespace {

// Adds one helper to GdiTest. A test draws its pictures from a function of x and y, copies between
// DCs made here, then compares a snapshot of the bitmap with a picture worked out separately from
// the same function.
class BltTest : public GdiTest {
protected:
    // A memory DC of the screen holding bm.
    HDC DcWith(HBITMAP bm) {
        HDC dc = CreateCompatibleDC(nullptr);
        // SelectObject returns the object it replaced, or null on failure. An EXPECT is used
        // because an ASSERT returns without a value, which does not compile in a function
        // returning HDC; so after a failed selection the caller still gets the DC.
        EXPECT_TRUE(SelectObject(dc, bm));
        return dc;
    }
};

// A negative extent runs backwards from its start and includes it: xd = 6 with wd = -7 covers
// columns 6 down to 0. That is why the mirrored rows start at W - 1 or H - 1 and not at W or H.
struct MirrorCase {
    const char* name;
    int xd, yd, wd, hd, xs, ys, ws, hs;
    // The source pixel that destination pixel (x, y) shows, for a W x H bitmap.
    int (*sx)(int x, int w);
    int (*sy)(int y, int h);
};

int Same(int v, int) { return v; }
// Flip(0, 7) is 6 and Flip(6, 7) is 0. Same takes an unused second argument so that both fit the
// function pointers in MirrorCase.
int Flip(int v, int n) { return n - 1 - v; }

// The sides differ, so swapping the two axes would show in the result.
constexpr int W = 7, H = 5;
// Only the relative sign of the two extents matters on each axis. In the last row both run from 6
// down to 0, so column 6 lands on column 6 and the picture stays as it was.
const MirrorCase kMirrors[] = {
    {"mirror x by destination", W - 1, 0, -W, H, 0, 0, W, H, Flip, Same},
    {"mirror y by destination", 0, H - 1, W, -H, 0, 0, W, H, Same, Flip},
    {"half turn by destination", W - 1, H - 1, -W, -H, 0, 0, W, H, Flip, Flip},
    {"mirror x by source", 0, 0, W, H, W - 1, 0, -W, H, Flip, Same},
    {"both negative is no mirror", W - 1, H - 1, -W, -H, W - 1, H - 1, -W, -H, Same, Same},
};

TEST_F(BltTest, MirrorsBetweenDcsAndInPlace) {
    for (const MirrorCase& c : kMirrors) {
        // In place, source and destination are the same pixels. Column 0 takes old column 6 and
        // column 6 takes old column 0, so a copy that wrote while it was still reading would lose
        // one of the two.
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ", two DCs"));
            // All handles of a pass are made after this call, so none is carried over from the
            // pass before.
            sim::Reset();
            HBITMAP src = ColorBitmap(W, H, Coord);
            HDC srcDc = DcWith(src);
            HBITMAP dst = inPlace ? src : ColorBitmap(W, H, [](int, int) { return 0u; });
            HDC dstDc = inPlace ? srcDc : DcWith(dst);
            ASSERT_TRUE(StretchBlt(dstDc, c.xd, c.yd, c.wd, c.hd, srcDc, c.xs, c.ys, c.ws, c.hs, SRCCOPY));
            // The expectation is computed from Coord and not read from src, which the copy in
            // place has already overwritten.
            EXPECT_TRUE(SamePicture(Picture(W, H, [&](int x, int y) { return Coord(c.sx(x, W), c.sy(y, H)); }),
                                    sim::SnapshotBitmap(dst)));
        }
    }
}

// A monochrome bitmap mirrored onto itself in both directions, its source
// the whole bitmap, is the exact half turn (as Wine gives it).
TEST_F(BltTest, MonoHalfTurnInPlace) {
    // Thirteen columns leave 3 of a row's 16 bits as padding. Reversing whole words without
    // allowing for them would shift the picture sideways.
    const int w = 13, h = 5;
    auto value = [](int x, int y) { return (x * 7 + y * 3) % 5 < 2 ? 1 : 0; };
    HBITMAP bm = MonoBitmap(w, h, value);
    HDC dc = DcWith(bm);
    ASSERT_TRUE(StretchBlt(dc, w - 1, h - 1, -w, -h, dc, 0, 0, w, h, SRCCOPY));
    EXPECT_TRUE(SamePicture(Picture(w, h, [&](int x, int y) { return value(w - 1 - x, h - 1 - y) ? 0xFFFFFFu : 0u; }),
                            sim::SnapshotBitmap(bm)));
}

// What Win32 leaves undefined, and Wine gets wrong (the padded form of a
// monochrome half turn comes out shifted by its pad): a mirrored copy whose
// source rectangle leaves the source is refused and recorded, and draws
// nothing. An unmirrored copy that sticks out is clipped instead (below).
TEST_F(BltTest, RefusesAMirroredCopyWhoseSourceLeavesTheBitmap) {
    // Each case leaves the 13 x 5 source by a little. The first covers columns -3 to 12, the
    // second columns 1 to 13 where 12 is the last, the third starts at row -1, and the fourth runs
    // from column 11 down to -1.
    struct Case {
        const char* name;
        int xd, yd, wd, hd, xs, ys, ws, hs;
    } cases[] = {
        {"padded mono half turn", 15, 4, -16, -5, -3, 0, 16, 5},
        {"mirror x, source past the right edge", 12, 0, -13, 5, 1, 0, 13, 5},
        {"mirror y, source above the top", 0, 4, 13, -5, 0, -1, 13, 5},
        {"mirror x by source, source past the left edge", 0, 0, 13, 5, 11, 0, -13, 5},
    };
    const int w = 13, h = 5;
    auto value = [](int x, int y) { return (x + y) % 3 == 0 ? 1 : 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Reset();
        HBITMAP bm = MonoBitmap(w, h, value);
        HDC dc = DcWith(bm);
        EXPECT_FALSE(StretchBlt(dc, c.xd, c.yd, c.wd, c.hd, dc, c.xs, c.ys, c.ws, c.hs, SRCCOPY));
        // The bitmap is both source and destination, so a refusal that came after some drawing
        // would show up here.
        EXPECT_TRUE(SamePicture(Picture(w, h, [&](int x, int y) { return value(x, y) ? 0xFFFFFFu : 0u; }),
                                sim::SnapshotBitmap(bm)));
        ExpectMisuse("StretchBlt: a mirrored copy whose source rectangle leaves the source");
    }
}

TEST_F(BltTest, ClipsAtBothBitmapsEdges) {
    // Fills the destination beforehand and stands in the expected picture wherever the copy must
    // not reach.
    constexpr std::uint32_t kUntouched = 0x123456;
    struct Case {
        const char* name;
        int xd, yd, xs, ys;
    } cases[] = {
        {"source sticks out top left", 0, 0, -2, -1},
        {"source sticks out bottom right", 0, 0, 2, 3},
        {"destination sticks out bottom right", 4, 4, 0, 0},
        {"destination sticks out top left", -3, -2, 0, 0},
    };
    // Clipping must not move what remains. With source origin (-2, -1), destination (2, 1) shows
    // source (0, 0), and columns 0 and 1 stay untouched. With destination origin (-3, -2),
    // destination (0, 0) shows source (3, 2).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Reset();
        HBITMAP src = ColorBitmap(4, 4, Coord);
        HBITMAP dst = ColorBitmap(6, 6, [](int, int) { return kUntouched; });
        ASSERT_TRUE(StretchBlt(DcWith(dst), c.xd, c.yd, 4, 4, DcWith(src), c.xs, c.ys, 4, 4, SRCCOPY));
        EXPECT_TRUE(SamePicture(Picture(6, 6,
                                        [&](int x, int y) {
                                            int sx = x - c.xd + c.xs, sy = y - c.yd + c.ys;
                                            bool inRect = x >= c.xd && x < c.xd + 4 && y >= c.yd && y < c.yd + 4;
                                            bool inSource = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                                            // A pixel changes only if it lies in the destination
                                            // rectangle and its source pixel exists; failing
                                            // either test leaves the fill colour.
                                            return inRect && inSource ? Coord(sx, sy) : kUntouched;
                                        }),
                                sim::SnapshotBitmap(dst)));
    }
}

TEST_F(BltTest, StretchesByNearestNeighbour) {
    struct Case {
        int sw, sh, dw, dh;
    } cases[] = {{3, 2, 7, 5}, {7, 5, 3, 2}, {4, 4, 4, 9}};
    // Covers enlarging, shrinking, and stretching one axis while the other keeps its size.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
        sim::Reset();
        HBITMAP src = ColorBitmap(c.sw, c.sh, Coord);
        HBITMAP dst = ColorBitmap(c.dw, c.dh, [](int, int) { return 0u; });
        HDC dstDc = DcWith(dst);
        // The mode belongs to the destination DC, and the call returns the previous one, here the
        // default. BLACKONWHITE would combine dropped pixels when shrinking, whereas COLORONCOLOR
        // simply leaves them out.
        EXPECT_EQ(SetStretchBltMode(dstDc, COLORONCOLOR), BLACKONWHITE);
        ASSERT_TRUE(StretchBlt(dstDc, 0, 0, c.dw, c.dh, DcWith(src), 0, 0, c.sw, c.sh, SRCCOPY));
        // Integer division rounds down to the source pixel. From 3 to 7 columns the sources are 0,
        // 0, 0, 1, 1, 2, 2; from 7 to 3 they are 0, 2, 4.
        EXPECT_TRUE(SamePicture(Picture(c.dw, c.dh, [&](int x, int y) { return Coord(x * c.sw / c.dw, y * c.sh / c.dh); }),
                                sim::SnapshotBitmap(dst)));
    }
}

TEST_F(BltTest, MonoSourceTakesTheDestinationsTextAndBackgroundColours) {
    HBITMAP mono = MonoBitmap(4, 1, [](int x, int) { return x == 1 || x == 2; });
    HBITMAP color = ColorBitmap(4, 1, [](int, int) { return 0u; });
    HDC dst = DcWith(color);
    // The returned old values check the defaults as well: black text on a white background.
    EXPECT_EQ(SetTextColor(dst, RGB(255, 0, 0)), 0u);
    EXPECT_EQ(SetBkColor(dst, RGB(0, 0, 255)), 0xFFFFFFu);
    ASSERT_TRUE(BitBlt(dst, 0, 0, 4, 1, DcWith(mono), 0, 0, SRCCOPY));
    // Set bits take the background colour and clear bits the text colour. Pictures hold red in the
    // high byte while a COLORREF holds it in the low one, so RGB(255, 0, 0) appears here as
    // 0xFF0000.
    EXPECT_TRUE(SamePicture(Picture(4, 1, [](int x, int) { return x == 1 || x == 2 ? 0x0000FFu : 0xFF0000u; }),
                            sim::SnapshotBitmap(color)));
}

TEST_F(BltTest, ColourIntoMonoKeepsOnlyTheSourceBackgroundColourWhite) {
    const std::uint32_t colors[] = {0x00FF00, 0xFFFFFF, 0x000000, 0x00FF00};
    HBITMAP color = ColorBitmap(4, 1, [&](int x, int) { return colors[x]; });
    HBITMAP mono = MonoBitmap(4, 1, [](int, int) { return 0; });
    HDC src = DcWith(color);
    // In this direction the source DC's background colour decides, not the destination's. Pixels 0
    // and 3 match it and turn white; the white pixel 1 does not match and turns black.
    SetBkColor(src, RGB(0, 255, 0));
    ASSERT_TRUE(BitBlt(DcWith(mono), 0, 0, 4, 1, src, 0, 0, SRCCOPY));
    EXPECT_TRUE(SamePicture(Picture(4, 1, [](int x, int) { return x == 0 || x == 3 ? 0xFFFFFFu : 0u; }),
                            sim::SnapshotBitmap(mono)));
}

TEST_F(BltTest, RasterOperationsWithoutASource) {
    HBITMAP bm = ColorBitmap(3, 1, [](int x, int) { return x == 0 ? 0x102030u : 0u; });
    HDC dc = DcWith(bm);
    // WHITENESS reads no source, so a null source DC is accepted.
    ASSERT_TRUE(BitBlt(dc, 1, 0, 1, 1, nullptr, 0, 0, WHITENESS));
    // NOTSRCCOPY does read one: pixel 0 of the same bitmap, 0x102030, whose inverse is 0xEFDFCF.
    ASSERT_TRUE(BitBlt(dc, 2, 0, 1, 1, dc, 0, 0, NOTSRCCOPY));
    EXPECT_TRUE(SamePicture(Picture(3, 1, [](int x, int) { return x == 0 ? 0x102030u : x == 1 ? 0xFFFFFFu : 0xEFDFCFu; }),
                            sim::SnapshotBitmap(bm)));
}

TEST_F(BltTest, RefusesUnknownRasterOperationsAndBadHandles) {
    HBITMAP bm = ColorBitmap(2, 2, Coord);
    HDC dc = DcWith(bm);
    // SRCAND is a valid Win32 operation, yet the simulator must refuse it and record the misuse.
    EXPECT_FALSE(StretchBlt(dc, 0, 0, 2, 2, dc, 0, 0, 2, 2, 0x008800C6 /* SRCAND */));
    ExpectMisuse("raster operation");
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 2, gone, 0, 0, SRCCOPY));
    ExpectMisuse("freed handle");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(BltTest, InjectedFaultFailsOnceAndDrawsNothing) {
    HBITMAP src = ColorBitmap(2, 2, Coord);
    HBITMAP dst = ColorBitmap(2, 2, [](int, int) { return 0u; });
    HDC srcDc = DcWith(src), dstDc = DcWith(dst);
    // Arms the very next StretchBlt. The fault is used up by that call, so the identical call at
    // the end of the test succeeds.
    sim::FailNth(sim::Fn::StretchBlt, 1);
    EXPECT_FALSE(StretchBlt(dstDc, 0, 0, 2, 2, srcDc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_TRUE(sim::FaultFired());
    EXPECT_TRUE(SamePicture(Picture(2, 2, [](int, int) { return 0u; }), sim::SnapshotBitmap(dst)));
    // The failed call must still be traced, with result 0. It has to be checked before the next
    // StretchBlt, which would become the last entry.
    EXPECT_EQ(sim::TraceNamed("StretchBlt", sim::Caller::Test).back().result, 0);
    EXPECT_TRUE(StretchBlt(dstDc, 0, 0, 2, 2, srcDc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_TRUE(SamePicture(Picture(2, 2, Coord), sim::SnapshotBitmap(dst)));
}

// On a palette device an explicit RGB text or background colour is matched
// to the nearest static colour, whatever logical palette the DC holds; only
// a palette-relative value (PALETTERGB) is matched within that palette.
TEST_F(BltTest, MonoIntoPaletteDeviceUsesStaticColoursUnlessPaletteRelative) {
    sim::Reset(sim::Device::Palette256);
    // Neither entry is black or white, so the result shows which palette a colour was matched in.
    // PC_NOCOLLAPSE keeps the entries from being merged into matching system colours.
    const std::vector<std::uint8_t> logPal = LogPalette({0x800000, 0xFFFF00}, PC_NOCOLLAPSE);
    HPALETTE pal = CreatePalette(AsLogPalette(logPal));
    HBITMAP mono = MonoBitmap(2, 1, [](int x, int) { return x == 1; });
    HBITMAP color = CreateBitmap(2, 1, 1, 8, nullptr);  // the palette screen's own depth
    HDC dst = DcWith(color);
    SelectPalette(dst, pal, FALSE);
    // Realizing maps the logical entries to device entries, so it must follow SelectPalette and
    // come before the drawing.
    RealizePalette(dst);
    HDC src = DcWith(mono);
    ASSERT_TRUE(BitBlt(dst, 0, 0, 2, 1, src, 0, 0, SRCCOPY));
    EXPECT_TRUE(SamePicture(Picture(2, 1, [](int x, int) { return x == 1 ? 0xFFFFFFu : 0x000000u; }),
                            sim::SnapshotBitmap(color)));

    // The high byte 0x02 is what PALETTERGB sets. Within the two entries black is nearest to
    // 0x800000 and white to 0xFFFF00, so the same copy now gives those two colours.
    SetTextColor(dst, 0x02000000 | RGB(0, 0, 0));
    SetBkColor(dst, 0x02000000 | RGB(255, 255, 255));
    ASSERT_TRUE(BitBlt(dst, 0, 0, 2, 1, src, 0, 0, SRCCOPY));
    EXPECT_TRUE(SamePicture(Picture(2, 1, [](int x, int) { return x == 1 ? 0xFFFF00u : 0x800000u; }),
                            sim::SnapshotBitmap(color)));
}

}  // namespace
}  // namespace gdi_test
