// Rotation commands: the window shows the source image turned (compared with
// the fixture's own pixel-by-pixel turn, not the engine's kernels), the sizes
// follow, the scroll bars are taken down and set up again, and a change in
// the middle of progressive reading finishes with the read-ahead messages.
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace {

using testing_support::EngineTest;
using testing_support::ExpectedWindow;
using testing_support::RandomImage;
using testing_support::SameImage;
using testing_support::Turned;

constexpr std::uint32_t kBackground = 0x808080;
constexpr int kArrow = 32512;
constexpr int kWait = 32514;

// Small images keep the 48 cases fast under the sanitizers. Chunks of 8 rows
// leave a short last chunk (23 = 8 + 8 + 7); the 1-bit width 13 leaves 3
// bits past each row's last pixel for the half turn to keep out. 1-bit
// images are black and white, so their tiles are monochrome.
host::Image SourceImage(int bitsPerPixel) {
    host::Image image = RandomImage(bitsPerPixel == 1 ? 13 : 37, 23, bitsPerPixel, 40 + bitsPerPixel);
    if (bitsPerPixel == 1) image.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return image;
}

class RotationTest : public EngineTest {
protected:
    static void Rotate(host::ViewHost& v, int rotation) {
        EXPECT_EQ(v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + rotation), 0);
    }
};

// Every depth and each of the twelve changes between rotations, on a
// finished view in a client larger than the image either way up.
TEST_F(RotationTest, WindowShowsTheImageTurned) {
    for (const int bits : {1, 4, 8, 24}) {
        const host::Image image = SourceImage(bits);
        for (int from = 0; from < 4; ++from) {
            for (int to = 0; to < 4; ++to) {
                if (from == to) continue;
                SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(from) + " to " + std::to_string(to));
                host::ViewHost& v = MakeView(image, {8, 0}, host::Readiness::AllAtOnce, {64, 64});
                v.Open();
                if (from != 0) Rotate(v, from);
                v.Paint();
                sim::ClearTrace();

                Rotate(v, to);

                const DEViewState& view = v.View();
                const bool lying = to % 2 == 1;
                EXPECT_EQ(view.wRotation, to);
                EXPECT_EQ(view.wImageWidth, lying ? image.height : image.width);
                EXPECT_EQ(view.wImageHeight, lying ? image.width : image.height);
                EXPECT_EQ(view.wDisplayWidth, view.wImageWidth);
                EXPECT_EQ(view.wDisplayHeight, view.wImageHeight);
                EXPECT_EQ(view.wSourceHeight, image.height);
                EXPECT_TRUE(view.dwFlags & DEF_READY);
                EXPECT_EQ(sim::CurrentCursor(), kArrow);
                EXPECT_EQ(view.wTileCount, 3);
                // Every tile is made again: each chunk taken once more.
                for (int chunk = 0; chunk < 3; ++chunk)
                    EXPECT_EQ(host::TakeCount(v.Section(), chunk), 1 + (from != 0) + 1) << "chunk " << chunk;
                // The whole window is invalidated first; its repaint comes after the new tiles.
                const std::vector<sim::Call> calls = sim::TraceOf(sim::Caller::Engine);
                ASSERT_FALSE(calls.empty());
                EXPECT_EQ(calls.front().name, "InvalidateRect");

                v.Paint();
                EXPECT_TRUE(SameImage(ExpectedWindow(Turned(image, to), 64, 64, 0, 0, kBackground),
                                      sim::Snapshot(v.Window())));
            }
        }
    }
}

// Scroll bars across a turn of an image larger than the client both ways
// up: taken down at 0 before the new tiles come in, set up for the new
// orientation after; the position starts again at the top left.
TEST_F(RotationTest, ScrollBarsAreTakenDownAndSetUpAgain) {
    const host::Image image = SourceImage(24);  // 37 x 23
    host::ViewHost& v = MakeView(image, {8, 0}, host::Readiness::AllAtOnce, {20, 16});
    v.Open();
    v.Engine(WM_HSCROLL, SB_THUMBPOSITION, 10);
    v.Engine(WM_VSCROLL, SB_THUMBPOSITION, 5);
    sim::ClearTrace();

    Rotate(v, 1);  // now 23 x 37

    EXPECT_EQ(v.View().nScrollX, 0);
    EXPECT_EQ(v.View().nScrollY, 0);
    const std::int64_t h = v.HorzScroll().value;
    const std::int64_t vs = v.VertScroll().value;
    // The controls' calls in order: down at 0 first, then up for the new orientation.
    std::vector<std::string> calls;
    for (const sim::Call& call : sim::TraceOf(sim::Caller::Engine)) {
        if (call.name != "EnableWindow" && call.name != "SetScrollPos" && call.name != "SetScrollRange") continue;
        std::string text = call.name;
        for (const std::int64_t a : call.args) text += " " + std::to_string(a);
        calls.push_back(text);
    }
    const auto s = [](const char* name, std::vector<std::int64_t> args) {
        std::string text = name;
        for (const std::int64_t a : args) text += " " + std::to_string(a);
        return text;
    };
    EXPECT_EQ(calls, (std::vector<std::string>{
                         s("EnableWindow", {h, 0}),
                         s("EnableWindow", {vs, 0}),
                         s("SetScrollPos", {h, SB_CTL, 0, 1}),
                         s("SetScrollPos", {vs, SB_CTL, 0, 1}),
                         s("EnableWindow", {vs, 1}),
                         s("SetScrollRange", {vs, SB_CTL, 0, 37 - 16, 1}),
                         s("EnableWindow", {h, 1}),
                         s("SetScrollRange", {h, SB_CTL, 0, 23 - 20, 1}),
                     }));
    const sim::ScrollBarState hbar = sim::ScrollBar(v.HorzScroll());
    const sim::ScrollBarState vbar = sim::ScrollBar(v.VertScroll());
    EXPECT_TRUE(hbar.enabled);
    EXPECT_EQ(hbar.max, 3);
    EXPECT_EQ(hbar.pos, 0);
    EXPECT_TRUE(vbar.enabled);
    EXPECT_EQ(vbar.max, 21);
    EXPECT_EQ(vbar.pos, 0);

    v.Paint();
    EXPECT_TRUE(SameImage(ExpectedWindow(Turned(image, 1), 20, 16, 0, 0, kBackground), sim::Snapshot(v.Window())));
}

// A turn while the section is still arriving: the pass takes in the chunk
// that is ready, placed for the new rotation; the view stays not ready with
// the wait cursor until the read-ahead messages finish the section.
TEST_F(RotationTest, TurnDuringProgressiveReading) {
    const host::Image image = SourceImage(8);  // 37 x 23, chunks of rows 15-22, 7-14, 0-6 from the top
    host::ViewHost& v = MakeView(image, {8, 0}, host::Readiness::OneAtATime, {64, 64});
    v.Open();
    v.ReadAhead();
    ASSERT_EQ(v.View().wTileCount, 1);
    ASSERT_EQ(sim::CurrentCursor(), kWait);

    Rotate(v, 3);

    EXPECT_EQ(v.View().wTileCount, 1);
    EXPECT_FALSE(v.View().dwFlags & DEF_READY);
    EXPECT_EQ(sim::CurrentCursor(), kWait);
    EXPECT_FALSE(sim::ScrollBar(v.HorzScroll()).enabled);
    EXPECT_FALSE(sim::ScrollBar(v.VertScroll()).enabled);
    EXPECT_EQ(v.View().wImageWidth, 23);
    EXPECT_EQ(v.View().wImageHeight, 37);

    // At rotation 3 the bottom strip of the stored image (its rows 15 to 22
    // from the top) lies along the right edge, in columns 15 to 22.
    v.Paint();
    sim::Image partial = ExpectedWindow(Turned(image, 3), 64, 64, 0, 0, kBackground);
    for (int y = 0; y < partial.height; ++y) {
        for (int x = 0; x < 15; ++x) {
            std::uint8_t* p = partial.rgb.data() + (static_cast<std::size_t>(y) * partial.width + x) * 3;
            p[0] = p[1] = p[2] = 0x80;
        }
    }
    EXPECT_TRUE(SameImage(partial, sim::Snapshot(v.Window())));

    v.ReadAheadUntilFinished();
    EXPECT_TRUE(v.View().dwFlags & DEF_READY);
    EXPECT_EQ(sim::CurrentCursor(), kArrow);
    EXPECT_EQ(v.View().wTileCount, 3);
    v.Paint();
    EXPECT_TRUE(SameImage(ExpectedWindow(Turned(image, 3), 64, 64, 0, 0, kBackground), sim::Snapshot(v.Window())));
}

// Every allocation and drawing call of a turn (three quarters: the kernels
// and the in-place half turn) failing in turn: the view may bail out or show
// less, but after its close nothing of the engine's is held and nothing was
// misused; the run without a fault shows the image turned.
TEST_F(RotationTest, FaultLoopLeavesNothingBehind) {
    const host::Image image = SourceImage(24);
    for (const sim::Fn fn : {sim::Fn::GlobalAlloc, sim::Fn::CreateDIBitmap, sim::Fn::CreateCompatibleDC,
                             sim::Fn::StretchBlt}) {
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE("call " + std::to_string(nth) + " of fn " + std::to_string(static_cast<int>(fn)));
            host::ViewHost& v = MakeView(image, {8, 0}, host::Readiness::AllAtOnce, {64, 64});
            v.Open();
            sim::FailNth(fn, nth);
            Rotate(v, 3);
            v.Paint();
            const bool fired = sim::FaultFired();
            sim::ClearFaults();
            if (!fired) {
                EXPECT_TRUE(SameImage(ExpectedWindow(Turned(image, 3), 64, 64, 0, 0, kBackground),
                                      sim::Snapshot(v.Window())));
            }
            v.Close();
            for (const sim::Kind kind : {sim::Kind::Global, sim::Kind::Local, sim::Kind::Bitmap, sim::Kind::Palette,
                                         sim::Kind::MemoryDc, sim::Kind::WindowDc}) {
                EXPECT_EQ(sim::LiveObjects(kind, sim::Caller::Engine).count, 0)
                    << sim::DescribeLive(sim::Caller::Engine);
            }
            if (!fired) break;
            ASSERT_LT(nth, 50) << "the fault loop does not end";
        }
    }
}

}  // namespace
