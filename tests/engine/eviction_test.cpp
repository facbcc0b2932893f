// Eviction chooses from the tiles known to hold bitmaps, never by searching
// the table; it must choose exactly what a search of the table would, in
// every state a view can reach: bitmaps lost elsewhere, a store emptied by
// a rotation or a close, and more bitmaps than the list holds.
#include <random>
#include <string>

#include "ingest/tiles.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

using testing_support::BitmapMask;
using testing_support::EngineTest;
using testing_support::NothingLive;
using testing_support::RandomImage;

// The tile whose bitmap the next realization deletes, by the search of the
// table: the first invisible tile with a bitmap, else the first with one.
int ExpectedVictim(const DEViewState& view)
{
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < view.wTileCount; ++i)
            if (view.lpTiles[i].hBitmap && (pass == 1 || !view.lpTiles[i].bVisible))
                return i;
    return -1;
}

class EvictionTest : public EngineTest {};

// A seeded walk through the states a view passes through, checking every
// realization's choice against the search.
TEST_F(EvictionTest, ChoosesAsASearchOfTheTableWouldInEveryState)
{
    host::ViewHost& v = MakeView(RandomImage(24, 40, 8, 9), {2, 12});  // 20 bands of 2 tiles
    v.Open();
    std::mt19937 random(5);
    for (int step = 0; step < 600; ++step) {
        DEViewState& view = v.View();
        const int action = static_cast<int>(random() % 20);
        SCOPED_TRACE("step " + std::to_string(step) + ", bitmaps " + BitmapMask(view));
        if (action == 0) {
            // The store emptied and filled again in the other orientation.
            v.Engine(DEM_DOCOMMAND, 0, view.wRotation & 1 ? DECMD_ROTATE0 : DECMD_ROTATE1);
            continue;
        }
        if (action == 1) {
            v.Close();
            v.Open();
            continue;
        }
        sim::CallerScope engine(sim::Caller::Engine);
        for (int i = 0; i < view.wTileCount; ++i)
            view.lpTiles[i].bVisible = random() % 3 == 0;
        const int target = static_cast<int>(random() % view.wTileCount);
        DETile& tile = view.lpTiles[target];
        if (action == 2 && tile.hBitmap) {
            // A bitmap lost outside eviction, as a failed half turn drops one.
            DeleteObject(tile.hBitmap);
            tile.hBitmap = nullptr;
            continue;
        }
        if (action == 3 && !tile.hBitmap) {
            // A realization that evicts nothing: the view may come to hold
            // more bitmaps than the list has room for.
            ASSERT_TRUE(DERealizeTile(&view, &tile, static_cast<WORD>(target)));
            continue;
        }
        if (tile.hBitmap)
            continue;
        const int victim = ExpectedVictim(view);
        std::string expected = BitmapMask(view);
        if (victim >= 0)
            expected[victim] = '0';
        expected[target] = '1';
        ASSERT_EQ(DEEnsureTileBitmap(&view, &tile, static_cast<WORD>(target)), 0);
        ASSERT_EQ(BitmapMask(view), expected) << "victim " << victim << ", target " << target;
    }
    v.Close();
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));
}

}  // namespace
