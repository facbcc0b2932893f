// Realization and eviction: which bitmap a new one costs, the half turn's
// blit, and chunks that cannot be had or are shorter than their rows.
#include <string>
#include <vector>

#include "engine/lifecycle.h"
#include "ingest/tiles.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

using testing_support::BitmapMask;
using testing_support::EngineTest;
using testing_support::ExpectedWindow;
using testing_support::NothingLive;
using testing_support::RandomImage;
using testing_support::SameImage;
using testing_support::Turned;

// Gives the tiles the bitmaps and visibility marks of a mask ('1' set),
// deleting bitmaps that the mask clears.
void Arrange(DEViewState& view, const std::string& bitmaps, const std::string& visible) {
    sim::CallerScope engine(sim::Caller::Engine);
    for (int i = 0; i < view.wTileCount; ++i) {
        DETile& tile = view.lpTiles[i];
        if (bitmaps[i] == '0' && tile.hBitmap) {
            DeleteObject(tile.hBitmap);
            tile.hBitmap = nullptr;
        }
        if (bitmaps[i] == '1' && !tile.hBitmap) DERealizeTile(&view, &tile, static_cast<WORD>(i));
        tile.bVisible = visible[i] == '1';
    }
}

class ShowRealizeTest : public EngineTest {
protected:
    // Ten chunks of 4 rows; tiles 0 to 7 have bitmaps after the open.
    host::ViewHost& TenTiles() {
        host::ViewHost& v = MakeView(RandomImage(12, 40, 24, 21), {4, 0});
        v.Open();
        return v;
    }
};

TEST_F(ShowRealizeTest, EvictionTakesTheFirstInvisibleBitmapElseTheFirstBitmap) {
    struct Case {
        const char* bitmaps;
        const char* visible;
        int target;
        const char* after;
    };
    const Case cases[] = {
        // Bitmaps on 0 to 7, 5 to 9 visible: tile 0 pays for tile 8.
        {"1111111100", "0000011111", 8, "0111111110"},
        // The first bitmap is on a visible tile: the first invisible one pays, not it.
        {"1111111100", "1100000011", 8, "1101111110"},
        // Only visible tiles have bitmaps: the lowest of them pays.
        {"0001111100", "0001111111", 8, "0000111110"},
        // No bitmap anywhere: nothing is deleted, the view holds one.
        {"0000000000", "1111111111", 9, "0000000001"},
        // Fewer bitmaps than the budget still cost one.
        {"1100000000", "0000000001", 9, "0100000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bitmaps) + " visible " + c.visible);
        host::ViewHost& v = TenTiles();
        DEViewState& view = v.View();
        Arrange(view, c.bitmaps, c.visible);
        sim::CallerScope engine(sim::Caller::Engine);
        EXPECT_EQ(DEEnsureTileBitmap(&view, &view.lpTiles[c.target], static_cast<WORD>(c.target)), 0);
        EXPECT_EQ(BitmapMask(view), c.after);
    }
}

TEST_F(ShowRealizeTest, TileThatHasABitmapCostsNothing) {
    host::ViewHost& v = TenTiles();
    sim::ClearTrace();
    sim::CallerScope engine(sim::Caller::Engine);
    EXPECT_EQ(DEEnsureTileBitmap(&v.View(), &v.View().lpTiles[3], 3), 0);
    EXPECT_TRUE(sim::TraceOf(sim::Caller::Engine).empty());
}

// The half turn mirrors the whole bitmap onto itself at every depth, its
// source wholly inside the bitmap (1-bit tiles are turned in memory instead,
// but a monochrome bitmap takes the same call).
TEST_F(ShowRealizeTest, HalfTurnBlitsTheWholeBitmapMirroredOntoItself) {
    struct Case {
        int bits;
        int width;
        std::vector<std::int64_t> blit;  // xDest, yDest, wDest, hDest, (hdcSrc), xSrc, ySrc, wSrc, hSrc
    };
    const int h = 7;
    const Case cases[] = {
        {1, 13, {12, h - 1, -13, -h, 0, 0, 13, h}},
        {1, 16, {15, h - 1, -16, -h, 0, 0, 16, h}},
        {8, 13, {12, h - 1, -13, -h, 0, 0, 13, h}},
        {24, 13, {12, h - 1, -13, -h, 0, 0, 13, h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.width) + " wide");
        host::Image image = RandomImage(c.width, h, c.bits, 31);
        if (c.bits == 1) image.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
        host::ViewHost& v = MakeView(image, {h, 0});
        v.Open();
        DEViewState& view = v.View();
        sim::ClearTrace();
        {
            sim::CallerScope engine(sim::Caller::Engine);
            view.wRotation = 2;
            HDC hdc = GetDC(view.hWnd);
            DEHalfTurnBitmap(&view, &view.lpTiles[0], hdc);
            ReleaseDC(view.hWnd, hdc);
            view.wRotation = 0;
        }
        const std::vector<sim::Call> blits = sim::TraceNamed("StretchBlt");
        ASSERT_EQ(blits.size(), 1u);
        const std::vector<std::int64_t>& a = blits[0].args;
        ASSERT_EQ(a.size(), 11u);
        EXPECT_EQ(a[0], a[5]) << "onto itself";
        EXPECT_EQ((std::vector<std::int64_t>{a[1], a[2], a[3], a[4], a[6], a[7], a[8], a[9]}), c.blit);
        EXPECT_EQ(a[10], SRCCOPY);
        ASSERT_TRUE(view.lpTiles[0].hBitmap);
        EXPECT_TRUE(SameImage(ExpectedWindow(Turned(image, 2), c.width, h, 0, 0, 0),
                              sim::SnapshotBitmap(view.lpTiles[0].hBitmap)));
    }
}

// A bitmap that cannot be turned is not kept the wrong way up.
TEST_F(ShowRealizeTest, HalfTurnThatCannotBeMadeDropsTheBitmap) {
    for (const sim::Fn fn : {sim::Fn::CreateCompatibleDC, sim::Fn::StretchBlt}) {
        host::ViewHost& v = MakeView(RandomImage(13, 7, 8, 32), {7, 0});
        v.Open();
        DEViewState& view = v.View();
        sim::FailNth(fn, 1);
        {
            sim::CallerScope engine(sim::Caller::Engine);
            HDC hdc = GetDC(view.hWnd);
            DEHalfTurnBitmap(&view, &view.lpTiles[0], hdc);
            ReleaseDC(view.hWnd, hdc);
        }
        EXPECT_TRUE(sim::FaultFired());
        EXPECT_FALSE(view.lpTiles[0].hBitmap);
        EXPECT_EQ(sim::LiveObjects(sim::Kind::Bitmap, sim::Caller::Engine).count, 0);
    }
}

// A chunk the host cannot hand out, or one whose block is shorter than its
// rows, makes no bitmap; the first such tile of an ingestion is a bail-out.
TEST_F(ShowRealizeTest, ChunkThatCannotBeHadOrIsShortMakesNoBitmap) {
    for (const int bits : {1, 8, 24}) {
        for (const bool take : {true, false}) {
            SCOPED_TRACE(std::to_string(bits) + (take ? " bits, no chunk" : " bits, short chunk"));
            host::ViewHost& v = MakeView(RandomImage(12, 40, bits, 22), {4, 0});
            if (take)
                host::FaultsOf(v.Section()).takeChunkFails = true;
            else
                host::FaultsOf(v.Section()).shortChunkBlock = 0;
            v.Open();
            if (take) {
                EXPECT_EQ(BitmapMask(v.View()), "0000000000");
                EXPECT_EQ(host::BailOuts(), std::vector<LONG>(10, 1));
            } else {
                EXPECT_EQ(BitmapMask(v.View()), "0111111110");
                EXPECT_EQ(host::BailOuts(), std::vector<LONG>{1});
            }
            v.Close();
            EXPECT_TRUE(NothingLive(sim::Caller::Engine));
            host::ClearBailOuts();
        }
    }
}

}  // namespace
