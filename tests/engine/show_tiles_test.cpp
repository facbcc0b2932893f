// The tile store as ingestion fills it: the budget of eight bitmaps, tile
// placement for each rotation, the invalidated pass rectangle, and host
// records that say more than the table has room for.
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

class ShowTilesTest : public EngineTest {
protected:
    // 12 chunks of 8 rows, one chunk a band.
    host::ViewHost& TwelveChunks(host::Readiness readiness) {
        return MakeView(RandomImage(20, 96, 8, 3), {8, 0}, readiness);
    }
};

TEST_F(ShowTilesTest, TwelveReadyChunksGiveBitmapsToTheFirstEight) {
    host::ViewHost& v = TwelveChunks(host::Readiness::AllAtOnce);
    v.Open();
    const DEViewState& view = v.View();
    EXPECT_EQ(view.wTileCount, 12);
    EXPECT_EQ(BitmapMask(view), "111111110000");
    EXPECT_EQ(view.wTilesRealized, 8);
    EXPECT_TRUE(view.bCacheFull);
    EXPECT_TRUE(view.dwFlags & DEF_READY);
}

TEST_F(ShowTilesTest, FiveThenSevenFillTheBudgetAcrossTwoPasses) {
    host::ViewHost& v = TwelveChunks(host::Readiness::OneAtATime);
    host::MakeReady(v.Section(), 5);
    v.Open();
    const DEViewState& view = v.View();
    EXPECT_EQ(BitmapMask(view), "11111");
    EXPECT_FALSE(view.bCacheFull);
    EXPECT_FALSE(view.dwFlags & DEF_READY);

    host::MakeReady(v.Section(), 12);
    v.Engine(DEM_READAHEAD);
    EXPECT_EQ(BitmapMask(view), "111111110000");
    EXPECT_TRUE(view.bCacheFull);
    EXPECT_TRUE(view.dwFlags & DEF_READY);

    // A later pass adds nothing and makes no bitmap.
    sim::ClearTrace();
    v.Engine(DEM_READAHEAD);
    EXPECT_TRUE(sim::TraceNamed("CreateDIBitmap").empty());
    EXPECT_TRUE(sim::TraceNamed("InvalidateRect").empty());
}

// The bottom strip of a 100 x 60 image, for each rotation.
TEST_F(ShowTilesTest, PlacementFollowsTheRotation) {
    struct Case {
        WORD rotation;
        SHORT x, y, cx, cy;
    };
    const Case cases[] = {{0, 0, 40, 100, 20}, {1, 0, 0, 20, 100}, {2, 0, 0, 100, 20}, {3, 40, 0, 20, 100}};
    CHChunkInfo chunk{};
    chunk.wChunkX = 0;
    chunk.wChunkY = 0;
    chunk.wChunkWidth = 100;
    chunk.wChunkHeight = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE("rotation " + std::to_string(c.rotation));
        DEViewState view{};
        view.wSourceHeight = 60;
        view.wRotation = c.rotation;
        view.wImageWidth = (c.rotation & 1) ? 60 : 100;
        view.wImageHeight = (c.rotation & 1) ? 100 : 60;
        DETile tile{};
        DEPlaceTile(&tile, &chunk, &view);
        EXPECT_EQ(tile.x, c.x);
        EXPECT_EQ(tile.y, c.y);
        EXPECT_EQ(tile.cx, c.cx);
        EXPECT_EQ(tile.cy, c.cy);
        WORD w = 0, h = 0;
        DETileSourceSize(&view, &tile, &w, &h);
        EXPECT_EQ(w, 100);
        EXPECT_EQ(h, 20);
    }
}

// Each pass invalidates the bounds of the tiles it added, in window
// coordinates; a pass that adds none invalidates nothing.
TEST_F(ShowTilesTest, PassInvalidatesTheNewTilesInWindowCoordinates) {
    host::ViewHost& v = MakeView(RandomImage(40, 48, 24, 9), {16, 0}, host::Readiness::OneAtATime);
    host::MakeReady(v.Section(), 2);
    v.Open();
    std::vector<sim::Call> inval = sim::TraceNamed("InvalidateRect");
    ASSERT_EQ(inval.size(), 1u);
    // Chunk 0 (rows 32 to 47 from the top), then chunk 1 above it: the top moves up, the bottom stays.
    EXPECT_EQ(inval[0].args, (std::vector<std::int64_t>{v.Window().value, 0, 16, 40, 48, 1}));

    sim::ClearTrace();
    v.Engine(DEM_READAHEAD);
    EXPECT_TRUE(sim::TraceNamed("InvalidateRect").empty());

    v.View().nScrollX = 5;
    v.View().nScrollY = 7;
    host::MakeReady(v.Section(), 3);
    v.Engine(DEM_READAHEAD);
    inval = sim::TraceNamed("InvalidateRect");
    ASSERT_EQ(inval.size(), 1u);
    EXPECT_EQ(inval[0].args, (std::vector<std::int64_t>{v.Window().value, -5, -7, 35, 9, 1}));
}

// A pass at rotation 1 over chunks split across the width: each band lies
// right of the one before (the bottom band on the left), so the pass's area
// grows to the right, and every new tile is repainted.
TEST_F(ShowTilesTest, PassThatGrowsToTheRightRepaintsAllItsTiles) {
    const host::Image image = RandomImage(40, 48, 24, 12);  // 6 bands of 2 chunks
    host::ViewHost& v = MakeView(image, {8, 20}, host::Readiness::OneAtATime, {64, 64});
    v.Open();
    v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE1);
    v.Paint();
    host::MakeReady(v.Section(), 12);
    sim::ClearTrace();
    v.Engine(DEM_READAHEAD);
    const std::vector<sim::Call> inval = sim::TraceNamed("InvalidateRect");
    ASSERT_EQ(inval.size(), 1u);
    EXPECT_EQ(inval[0].args, (std::vector<std::int64_t>{v.Window().value, 0, 0, 48, 40, 1}));
    v.Paint();
    EXPECT_TRUE(SameImage(ExpectedWindow(Turned(image, 1), 64, 64, 0, 0, 0x808080), sim::Snapshot(v.Window())));
}

TEST_F(ShowTilesTest, RenderOnlyViewRealizesTilesWithoutInvalidating) {
    host::ViewHost& v = MakeView(RandomImage(40, 48, 24, 9), {16, 0});
    {
        sim::CallerScope engine(sim::Caller::Engine);
        DEOpenView(&v.View(), DEF_RENDERONLY);
        EXPECT_EQ(DEIngestChunks(&v.View()), 1);
    }
    EXPECT_EQ(BitmapMask(v.View()), "111");
    EXPECT_TRUE(sim::TraceNamed("InvalidateRect").empty());
    v.Close();
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));
}

// The table is sized from wChunkCount once: a host that reports more ready
// chunks, or a chunk table shorter than its count, is taken only as far as
// both go. A section of no chunks allocates no table.
TEST_F(ShowTilesTest, ReadyCountAboveTheChunkCountTakesInOnlyTheChunks) {
    host::ViewHost& v = TwelveChunks(host::Readiness::AllAtOnce);
    host::Info(v.Section()).wChunksReady = 40;
    v.Open();
    EXPECT_EQ(v.View().wTileCount, 12);
    v.Close();
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));

    host::ViewHost& w = TwelveChunks(host::Readiness::AllAtOnce);
    host::Info(w.Section()).wChunkCount = 0;
    host::Info(w.Section()).wChunksReady = 0;
    w.Open();
    EXPECT_EQ(w.View().wTileCount, 0);
    EXPECT_FALSE(w.View().hTileTable);
    EXPECT_TRUE(w.View().dwFlags & DEF_READY);
}

// A chunk table shorter than its count says is read only as far as it goes.
TEST_F(ShowTilesTest, ChunkTableShorterThanItsCountIsReadOnlyAsFarAsItGoes) {
    host::ViewHost& v = TwelveChunks(host::Readiness::AllAtOnce);
    const testing_support::ShortChunkTable table(v.Section(), 5);

    v.Open();
    EXPECT_EQ(v.View().wTileCount, 5);
    EXPECT_EQ(BitmapMask(v.View()), "11111");
    v.Close();
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));
}

// Without a tile table a pass takes nothing in; the next pass tries again.
TEST_F(ShowTilesTest, TileTableThatCannotBeHadIsTriedAgainByTheNextPass) {
    host::ViewHost& v = TwelveChunks(host::Readiness::AllAtOnce);
    // The source header, the display header, then the table (the 8-bit view has a palette).
    sim::FailNth(sim::Fn::GlobalAlloc, 3);
    v.Open();
    ASSERT_TRUE(sim::FaultFired());
    EXPECT_EQ(v.View().wTileCount, 0);
    EXPECT_FALSE(v.View().lpTiles);
    EXPECT_TRUE(host::BailOuts().empty());

    v.Engine(DEM_READAHEAD);
    EXPECT_EQ(v.View().wTileCount, 12);
    EXPECT_EQ(BitmapMask(v.View()), "111111110000");
    v.Close();
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));
}

// The chunk count must not change while the display is open; a host that
// raises it after the table was sized gets no tile past the table's room.
TEST_F(ShowTilesTest, ChunkCountThatGrowsLaterStaysWithinTheTable) {
    host::ViewHost& v = TwelveChunks(host::Readiness::OneAtATime);
    host::Info(v.Section()).wChunkCount = 3;
    host::MakeReady(v.Section(), 2);
    v.Open();
    EXPECT_EQ(v.View().wTileCount, 2);

    host::Info(v.Section()).wChunkCount = 12;
    host::MakeReady(v.Section(), 12);
    v.Engine(DEM_READAHEAD);
    EXPECT_EQ(v.View().wTileCount, 3);
    v.Close();
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));
}

}  // namespace
