// Bitmaps and resources that cannot be had: the bail-outs of ingestion and
// painting, and a fault loop that fails each allocating call in turn during
// open, paint and close until a run where no fault fires.
#include <string>
#include <vector>

#include "ingest/tiles.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

using testing_support::BitmapMask;
using testing_support::EngineTest;
using testing_support::NothingLive;
using testing_support::RandomImage;

class ShowFaultsTest : public EngineTest {
protected:
    // Twelve chunks of 8 rows, split in two across the width, all in a small client.
    host::ViewHost& View(int bits) {
        return MakeView(RandomImage(40, 48, bits, 13), {8, 20}, host::Readiness::AllAtOnce, {48, 48});
    }
};

// Only a failure before ingestion made any bitmap is a bail-out; a later one
// ends the bitmaps of ingestion.
TEST_F(ShowFaultsTest, IngestionBailsOutOnlyForItsFirstBitmap) {
    struct Case {
        int nth;
        const char* mask;
        size_t bailOuts;
    };
    const Case cases[] = {{1, "011111111000", 1}, {3, "110000000000", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("bitmap " + std::to_string(c.nth) + " refused");
        host::ViewHost& v = View(8);
        sim::FailNth(sim::Fn::CreateDIBitmap, c.nth);
        v.Open();
        EXPECT_EQ(BitmapMask(v.View()), c.mask);
        EXPECT_EQ(host::BailOuts(), std::vector<LONG>(c.bailOuts, 1));
        EXPECT_TRUE(v.View().bCacheFull);
        host::ClearBailOuts();
    }
}

// A visible tile that gets no bitmap while painting is a bail-out; the
// other tiles are still drawn.
TEST_F(ShowFaultsTest, PaintingBailsOutForEachVisibleTileWithoutABitmap) {
    host::ViewHost& v = View(24);
    v.Open();
    ASSERT_TRUE(host::BailOuts().empty());
    sim::FailNth(sim::Fn::CreateDIBitmap, 1, true);
    InvalidateRect(v.Window(), nullptr, TRUE);
    v.Paint();
    // Each of tiles 8 to 11 costs a bitmap and makes none.
    EXPECT_EQ(host::BailOuts(), std::vector<LONG>(4, 1));
    EXPECT_EQ(BitmapMask(v.View()), "000011110000");
    sim::ClearFaults();
    v.Close();
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));
}

// For N = 1, 2, ... the Nth call of one allocating function fails during
// open, paint and close: no crash, no misuse, nothing of the engine's left.
TEST_F(ShowFaultsTest, FaultLoopLeavesNothingBehind) {
    struct Target {
        sim::Fn fn;
        const char* name;
    };
    const Target targets[] = {{sim::Fn::GlobalAlloc, "GlobalAlloc"},
                              {sim::Fn::LocalAlloc, "LocalAlloc"},
                              {sim::Fn::CreateBitmap, "CreateBitmap"},
                              {sim::Fn::CreateDIBitmap, "CreateDIBitmap"},
                              {sim::Fn::CreatePalette, "CreatePalette"},
                              {sim::Fn::CreateCompatibleDC, "CreateCompatibleDC"},
                              {sim::Fn::StretchBlt, "StretchBlt"}};
    for (const sim::Device device : {sim::Device::TrueColor, sim::Device::Palette256}) {
        for (const int bits : {1, 8, 24}) {
            for (const int rotation : {0, 3}) {
                for (const Target& t : targets) {
                    for (int n = 1;; ++n) {
                        SCOPED_TRACE(std::string(t.name) + " #" + std::to_string(n) + ", " + std::to_string(bits) +
                                     " bits, device " + std::to_string(static_cast<int>(device)) + ", rotation " +
                                     std::to_string(rotation));
                        UseDevice(device);
                        host::ViewHost& v = View(bits);
                        sim::FailNth(t.fn, n);
                        v.Open();
                        if (rotation) v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + rotation);
                        InvalidateRect(v.Window(), nullptr, TRUE);
                        v.Paint();
                        v.Close();
                        const bool fired = sim::FaultFired();
                        sim::ClearFaults();
                        ASSERT_TRUE(sim::Misuse().empty()) << sim::Misuse().front();
                        ASSERT_TRUE(NothingLive(sim::Caller::Engine));
                        if (!fired) break;
                    }
                }
            }
        }
    }
}

}  // namespace
