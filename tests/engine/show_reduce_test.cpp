// The reduction of 24-bit chunks to cube indices: each pixel against the
// cube rule written here, the display header restored after every
// reduction, and buffers that cannot be had.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ingest/tiles.h"
#include "pixels/cube.h"
#include "pixels/reduce.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

using testing_support::EngineTest;
using testing_support::HeaderOf;
using testing_support::NothingLive;
using testing_support::RandomImage;

int Level(int v) { return (v + 26) / 51; }

// Widths around the eight-pixel step and a long row, random bytes mixed
// with channel values at every level's edges; the row is copied to the
// scratch row whole, padding included, and nothing past the width is written.
TEST(ShowReduceRow, EveryPixelGetsItsCubeIndexAndPaddingIsLeftAlone) {
    DEBuildCubeTables();
    const int edges[] = {0, 24, 25, 75, 76, 126, 127, 177, 178, 228, 229, 255};
    std::mt19937 random(3);
    std::vector<int> widths;
    for (int width = 0; width <= 40; ++width) widths.push_back(width);
    widths.push_back(4093);
    for (const int width : widths) {
        SCOPED_TRACE("width " + std::to_string(width));
        const WORD stride = static_cast<WORD>((width * 3 + 3) / 4 * 4);
        std::vector<BYTE> source(stride + std::size_t{8});
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<BYTE>(i % 2 ? random() : edges[random() % 12]);
        std::vector<BYTE> scratch(stride + std::size_t{8}, 0xEE);
        std::vector<BYTE> dest(static_cast<std::size_t>(width) + 8, 0xAB);
        // A following row, as the chunk loop passes it, only to be fetched ahead.
        DEReduceRowToCube(source.data(), source.data(), scratch.data(), dest.data(), static_cast<WORD>(width), stride);
        for (int x = 0; x < width; ++x) {
            const BYTE* p = source.data() + 3 * x;
            ASSERT_EQ(dest[x], 36 * Level(p[2]) + 6 * Level(p[1]) + Level(p[0])) << "pixel " << x;
        }
        for (std::size_t x = width; x < dest.size(); ++x) ASSERT_EQ(dest[x], 0xAB) << "byte " << x;
        ASSERT_TRUE(std::equal(source.begin(), source.begin() + stride, scratch.begin()));
        for (std::size_t i = stride; i < scratch.size(); ++i) ASSERT_EQ(scratch[i], 0xEE) << "scratch byte " << i;
    }
}

class ShowReduceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseDevice(sim::Device::Palette256);
    }
};

// The header says 24 bits with its own colour count after every reduction,
// whichever way the view is turned and whether or not the bitmap was made.
TEST_F(ShowReduceTest, DisplayHeaderIsRestoredAfterEveryReduction) {
    for (const int rotation : {0, 1}) {
        for (const bool fail : {false, true}) {
            SCOPED_TRACE("rotation " + std::to_string(rotation) + (fail ? ", bitmap refused" : ""));
            host::ViewHost& v = MakeView(RandomImage(30, 20, 24, 4), {10, 0});
            // A colour count of its own, which only the source header keeps for certain.
            host::Info(v.Section()).wColorCount = 3;
            v.Open();
            if (rotation) v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE1);
            DEViewState& view = v.View();
            const DWORD used = HeaderOf(view.hSourceBmi).biClrUsed;
            ASSERT_EQ(used, 3u);
            ASSERT_EQ(HeaderOf(view.hDisplayBmi).biClrUsed, used);
            ASSERT_TRUE(view.dwFlags & DEF_QUANTIZE24);
            if (fail) sim::FailNth(sim::Fn::CreateDIBitmap, 1);
            {
                sim::CallerScope engine(sim::Caller::Engine);
                DETile& tile = view.lpTiles[1];
                DeleteObject(tile.hBitmap);
                tile.hBitmap = nullptr;
                EXPECT_EQ(static_cast<bool>(DERealizeTile(&view, &tile, 1)), !fail);
            }
            const BITMAPINFOHEADER h = HeaderOf(view.hDisplayBmi);
            EXPECT_EQ(h.biBitCount, 24);
            EXPECT_EQ(h.biClrUsed, used);
            // The bitmap was made from the 8-bit indices with the palette's 216 entries.
            const std::vector<sim::Call> made = sim::TraceNamed("CreateDIBitmap");
            ASSERT_FALSE(made.empty());
            EXPECT_EQ(made.back().args.back(), DIB_PAL_COLORS);
        }
    }
}

// Without the index buffer or the scratch row the tile gets no bitmap, the
// header is left as it was and nothing is kept.
TEST_F(ShowReduceTest, BuffersThatCannotBeHadLeaveTheTileWithoutABitmap) {
    struct Case {
        const char* what;
        sim::Fn fn;
        int nth;  // counted from the realization: the host's copy of the chunk comes first
    };
    const Case cases[] = {{"index buffer", sim::Fn::GlobalAlloc, 2}, {"scratch row", sim::Fn::LocalAlloc, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::ViewHost& v = MakeView(RandomImage(30, 20, 24, 5), {10, 0});
        v.Open();
        DEViewState& view = v.View();
        const std::int64_t held = sim::BytesHeld(sim::Caller::Engine);
        {
            sim::CallerScope engine(sim::Caller::Engine);
            DETile& tile = view.lpTiles[0];
            DeleteObject(tile.hBitmap);
            tile.hBitmap = nullptr;
            const std::int64_t without = sim::BytesHeld(sim::Caller::Engine);
            sim::FailNth(c.fn, c.nth);
            EXPECT_FALSE(DERealizeTile(&view, &tile, 0));
            EXPECT_TRUE(sim::FaultFired());
            EXPECT_EQ(sim::BytesHeld(sim::Caller::Engine), without);
            EXPECT_LT(without, held);
        }
        EXPECT_EQ(HeaderOf(view.hDisplayBmi).biBitCount, 24);
        v.Close();
        EXPECT_TRUE(NothingLive(sim::Caller::Engine));
    }
}

}  // namespace
