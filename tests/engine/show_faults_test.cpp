// Bitmaps and resources that cannot be had: the bail-outs of ingestion and
// painting, and the fault sweep, which fails each call that can fail in turn
// over scenarios that send every message, at every depth on both devices.
#include <string>
#include <tuple>
#include <vector>

#include "ingest/tiles.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

using testing_support::BitmapMask;
using testing_support::EngineTest;
using testing_support::ExpectedPaletteWindow;
using testing_support::ExpectedWindow;
using testing_support::NothingLive;
using testing_support::RandomImage;
using testing_support::RenderBand;
using testing_support::Turned;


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

// ---- the fault sweep ------------------------------------------------------------
//
// Three scenarios together send every message the engine answers: a display
// read progressively with paints, palette messages, keys, scrolling, a size
// change and a paint into a lent DC; a display turned to every rotation and
// rendered from; and a render alone on a section still arriving, then a
// display opened on that record. For each kind of call that can fail, and
// N = 1, 2, ... until a run in which no fault fires, the Nth call of that kind
// fails. After each run: no misuse (checked after the host has freed its
// sections, so that a block left locked shows), nothing of the engine's left,
// every visible tile without a bitmap reported with UTBailOut, the first
// tile of an ingestion without a bitmap reported too, and no wrong pixel in
// the window or on the output: each is the image's or, where a failure left
// a tile without a bitmap or a band undrawn, the background. A run in which
// no fault fired shows the whole image.

struct FaultKind {
    sim::Fn fn;
    const char* name;
};

const FaultKind kFaultKinds[] = {
    {sim::Fn::GlobalAlloc, "GlobalAlloc"},
    {sim::Fn::GlobalLock, "GlobalLock"},
    {sim::Fn::LocalAlloc, "LocalAlloc"},
    {sim::Fn::CreateBitmap, "CreateBitmap"},
    {sim::Fn::CreateDIBitmap, "CreateDIBitmap"},
    {sim::Fn::SetDIBits, "SetDIBits"},
    {sim::Fn::CreatePalette, "CreatePalette"},
    {sim::Fn::CreateCompatibleDC, "CreateCompatibleDC"},
    {sim::Fn::SelectObject, "SelectObject"},
    {sim::Fn::GetDC, "GetDC"},
    {sim::Fn::StretchBlt, "StretchBlt"},
    {sim::Fn::StretchDIBits, "StretchDIBits"},
    {sim::Fn::CHTakeChunk, "CHTakeChunk"},
    {sim::Fn::CHLockSectionInfo, "CHLockSectionInfo"},
    {sim::Fn::CHGetChunk, "CHGetChunk"},
};

enum class Scenario { Progressive, Rotations, RenderAlone };

const char* ScenarioName(Scenario s) {
    switch (s) {
    case Scenario::Progressive: return "progressive display";
    case Scenario::Rotations: return "rotations and a render";
    case Scenario::RenderAlone: return "render alone, then a display";
    }
    return "?";
}

constexpr std::uint32_t kBackground = 0x808080;
constexpr std::uint32_t kWhite = 0xFFFFFF;  // an output DC starts white
constexpr int kClient = 24;                 // smaller than the image on both axes

// The depths: 1 bit in black and white (monochrome tiles) and in two
// colours (colour tiles), 4, 8 and 24 bits.
struct SweepDepth {
    int bits;
    bool blackAndWhite;
};

// 40 x 48 in twelve chunks, split in two across the width: more tiles than
// bitmaps, seams both ways. 8 bits in 236 colours, so that the palette
// device shows every depth in its own colours.
host::Image SweepImage(SweepDepth depth) {
    host::Image image = RandomImage(40, 48, depth.bits, 31, depth.bits == 8 ? 236 : 0);
    if (depth.blackAndWhite) image.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return image;
}

using SweepParam = std::tuple<sim::Device, SweepDepth>;

class FaultSweepTest : public EngineTest, public ::testing::WithParamInterface<SweepParam> {
protected:
    sim::Device Device() const { return std::get<0>(GetParam()); }
    int Bits() const { return std::get<1>(GetParam()).bits; }

    // One run; false when no fault fired.
    bool Run(Scenario scenario, sim::Fn fn, int nth) {
        UseDevice(Device());
        host::ViewHost& v = MakeView(image_, {8, 20}, host::Readiness::OneAtATime, {kClient, kClient});
        // The test's own DCs come before the fault is armed, so that it counts the engine's calls.
        output_ = sim::CreateOutputDC(image_.width, image_.height);
        windowDc_ = GetDC(v.Window());
        sim::FailNth(fn, nth);
        switch (scenario) {
        case Scenario::Progressive: Progressive(v); break;
        case Scenario::Rotations: Rotations(v); break;
        case Scenario::RenderAlone: RenderAlone(v); break;
        }
        const bool fired = sim::FaultFired();
        sim::ClearFaults();
        sim::DeleteOutputDC(output_);
        ReleaseDC(v.Window(), windowDc_);
        EXPECT_FALSE(v.IsOpen());
        EXPECT_TRUE(NothingLive(sim::Caller::Engine));
        EndMachine();
        EXPECT_TRUE(fired || host::BailOuts().empty()) << "a bail-out without a failure";
        return fired;
    }

    void SetUp() override {
        EngineTest::SetUp();
        image_ = SweepImage(std::get<1>(GetParam()));
    }

private:
    // Read as it arrives: an open on three ready chunks, a paint, read-ahead
    // to the end with a paint between; then the palette messages, keys,
    // scrolling, a size change, the queries, a paint into a lent DC, and the
    // second close message.
    void Progressive(host::ViewHost& v) {
        host::MakeReady(v.Section(), 3);
        v.Open();
        ExpectFirstTileReported(v);
        Paint(v);
        v.ReadAhead();
        Paint(v);
        v.ReadAheadUntilFinished();
        // A pass that could not read the description does not finish the view.
        if (!sim::FaultFired()) {
            EXPECT_TRUE(v.View().dwFlags & DEF_READY);
        }
        RepaintAndCheck(v);

        v.SendToWindow(WM_SETFOCUS);
        v.SendToWindow(WM_QUERYNEWPALETTE);
        v.SendToWindow(WM_PALETTECHANGED, static_cast<WPARAM>(v.HorzScroll().value));
        v.SendToWindow(WM_KEYDOWN, VK_NEXT);
        v.SendToWindow(WM_KEYDOWN, VK_RIGHT);
        Paint(v);
        v.Engine(WM_HSCROLL, SB_THUMBPOSITION, 3);
        v.Engine(WM_VSCROLL, SB_LINEUP);
        v.SendToWindow(WM_LBUTTONDOWN);
        v.SendToWindow(WM_LBUTTONUP);
        v.Engine(DEM_TRACKCURSOR);
        Paint(v);
        v.Resize(kClient - 4, kClient + 4);
        Paint(v);
        LONG pair[2];
        v.Engine(DEM_GETINFO, 3);
        v.Engine(DEM_GETIMAGESIZE, 0, reinterpret_cast<LPARAM>(pair));
        v.Engine(DEM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(pair));
        v.Engine(DEM_INITENGINE);
        v.Engine(DEM_DEINITENGINE);
        // Into a DC of the window at an origin; the repaint below covers it.
        v.View().hDC = windowDc_;
        RECT rc = {5, 7, 25, 27};
        v.Engine(DEM_PAINTTODC, 0, reinterpret_cast<LPARAM>(&rc));
        v.View().hDC = nullptr;
        RepaintAndCheck(v);
        v.Engine(DEM_CLOSEDISPLAY2);
        v.Close();
    }

    // Every rotation in turn with a paint each, a render from the display
    // into the output DC, and the close.
    void Rotations(host::ViewHost& v) {
        host::MakeReady(v.Section(), 12);
        v.Open();
        ExpectFirstTileReported(v);
        for (const int rotation : {1, 2, 3, 0, 3}) {
            v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + rotation);
            ExpectFirstTileReported(v);
            v.SendToWindow(WM_KEYDOWN, VK_END);
            RepaintAndCheck(v);
        }
        Render(v, false);
        v.Close();
    }

    // A render alone while the section is still arriving (the host reads
    // ahead before every chunk), then a display opened on the same record
    // and read to the end.
    void RenderAlone(host::ViewHost& v) {
        Render(v, true);
        v.Open();
        v.ReadAheadUntilFinished();
        v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE1);
        RepaintAndCheck(v);
        v.Close();
    }

    // The host's paint cycle, and the bail-outs it must have led to: each
    // tile the paint found visible (an IntersectRect that overlapped) is
    // copied (a StretchBlt between two DCs; a half turn's is onto its own
    // DC), or its bitmap could not be selected, or it was reported.
    static void Paint(host::ViewHost& v) {
        const std::size_t before = host::BailOuts().size();
        sim::ClearTrace();
        v.Paint();
        std::size_t visible = 0, copied = 0, refused = 0;
        for (const sim::Call& c : sim::TraceOf(sim::Caller::Engine)) {
            if (c.name == "IntersectRect") visible += c.result != 0;
            if (c.name == "StretchBlt") copied += c.args[0] != c.args[5];
            if (c.name == "SelectObject") refused += c.result == 0;
        }
        EXPECT_LE(visible, copied + refused + host::BailOuts().size() - before)
            << "a visible tile neither copied nor reported";
    }

    // Ingestion gives its first tile a bitmap or reports that it could not.
    static void ExpectFirstTileReported(host::ViewHost& v) {
        const DEViewState& s = v.View();
        if (s.wTileCount > 0 && !s.lpTiles[0].hBitmap) {
            EXPECT_FALSE(host::BailOuts().empty());
        }
    }

    void RepaintAndCheck(host::ViewHost& v) {
        InvalidateRect(v.Window(), nullptr, TRUE);
        Paint(v);
        const DEViewState& s = v.View();
        // Degraded colour set-ups show approximate colours by design: a
        // palette device without the view's palette, or a 24-bit view on it
        // without the cube.
        if (Device() == sim::Device::Palette256 &&
            (!s.hPalette || (Bits() == 24 && !(s.dwFlags & DEF_QUANTIZE24))))
            return;
        const sim::Image actual = sim::Snapshot(v.Window());
        const host::Image shown = Turned(image_, s.wRotation);
        const sim::Image expected =
            Device() == sim::Device::Palette256
                ? ExpectedPaletteWindow(shown, actual.width, actual.height, -s.nScrollX, -s.nScrollY, kBackground)
                : ExpectedWindow(shown, actual.width, actual.height, -s.nScrollX, -s.nScrollY, kBackground);
        ExpectRightOr(expected, actual, kBackground, "window");
    }

    // The host's three render messages; the output shows the stored image.
    void Render(host::ViewHost& v, bool renderOnly) {
        RenderBand(v, output_, RECT{0, 0, image_.width, image_.height}, renderOnly);
        ExpectRightOr(ExpectedWindow(image_, image_.width, image_.height, 0, 0, kWhite), sim::Snapshot(output_),
                      kWhite, "output");
    }

    // Every pixel as expected, or `blank` where a failure left it undrawn.
    void ExpectRightOr(const sim::Image& expected, const sim::Image& actual, std::uint32_t blank, const char* what) {
        const bool exact = !sim::FaultFired();
        for (int y = 0; y < actual.height; ++y) {
            for (int x = 0; x < actual.width; ++x) {
                const std::uint32_t got = actual.At(x, y);
                if (got == expected.At(x, y) || (!exact && got == blank)) continue;
                ADD_FAILURE() << what << " pixel (" << x << ", " << y << ") is #" << std::hex << got << ", expected #"
                              << expected.At(x, y) << (exact ? "" : " or the background");
                return;
            }
        }
    }

    host::Image image_;
    HDC output_ = nullptr;
    HDC windowDc_ = nullptr;
};

TEST_P(FaultSweepTest, EveryCallThatCanFailFailsInTurn) {
    for (const Scenario scenario : {Scenario::Progressive, Scenario::Rotations, Scenario::RenderAlone}) {
        for (const FaultKind& kind : kFaultKinds) {
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE(std::string(ScenarioName(scenario)) + ", " + kind.name + " #" + std::to_string(nth));
                const bool fired = Run(scenario, kind.fn, nth);
                if (HasFailure()) return;  // one report is enough; the trace names the run
                if (!fired) break;
            }
        }
    }
}

std::string SweepName(const ::testing::TestParamInfo<SweepParam>& info) {
    const SweepDepth depth = std::get<1>(info.param);
    return std::string(std::get<0>(info.param) == sim::Device::TrueColor ? "TrueColor" : "Palette256") + "_" +
           std::to_string(depth.bits) + "bit" + (depth.bits == 1 && !depth.blackAndWhite ? "Colour" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryDepthOnBothDevices, FaultSweepTest,
                         ::testing::Combine(::testing::Values(sim::Device::TrueColor, sim::Device::Palette256),
                                            ::testing::Values(SweepDepth{1, true}, SweepDepth{1, false},
                                                              SweepDepth{4, false}, SweepDepth{8, false},
                                                              SweepDepth{24, false})),
                         SweepName);

}  // namespace
