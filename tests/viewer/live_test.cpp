// The live window (--show): a user's keys, wheel, drags, clicks, resizing
// and commands, queued as SDL events, must leave the window showing what
// tessera-view's scripted run of the same steps writes (with --frame, so that
// the scroll bars are compared too).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/viewer/live_driver.h"
#include "tests/viewer/viewer_fixture.h"
#include "tools/view/failure.h"

namespace viewer_test {
namespace {

// 160 x 120 in a 96 x 64 client, in bands of 8 rows: 15 tiles, more than the
// engine's eight bitmaps, so that scrolled strips wait for the window's paint.
constexpr int kImageW = 160;
constexpr int kImageH = 120;
constexpr int kClientW = 96;
constexpr int kClientH = 64;

class LiveTest : public ViewerTest {
protected:
    void SetUp() override { UseOffscreenUnlessTold(); }

    view::Options LiveOptions(const std::string& image) {
        view::Options o;
        o.image = image;
        o.window = {kClientW, kClientH};
        o.chunkRows = 8;
        o.show = true;
        return o;
    }
    // The options of LiveOptions on the command line, with --frame.
    std::vector<std::string> ScriptArgs(const std::string& image) {
        return {image, "--window", std::to_string(kClientW) + "x" + std::to_string(kClientH), "--chunk-rows", "8",
                "--frame"};
    }
    // Runs the script, each step followed by a picture; returns them in order.
    std::vector<sim::Image> Scripted(const std::vector<std::string>& steps, std::vector<std::string> args) {
        std::string text = "open\n";
        for (std::size_t i = 0; i < steps.size(); ++i)
            text += steps[i] + "\npaint\nsnapshot " + (dir_ / ("step" + std::to_string(i) + ".png")) + "\n";
        WriteFile(dir_ / "steps.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
        args.insert(args.begin() + 1, {"--script", dir_ / "steps.txt"});
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        std::vector<sim::Image> pictures;
        for (std::size_t i = 0; i < steps.size(); ++i) pictures.push_back(Picture("step" + std::to_string(i) + ".png"));
        return pictures;
    }
};

// The middle of a rectangle.
int MidX(const RECT& rc) { return (rc.left + rc.right) / 2; }
int MidY(const RECT& rc) { return (rc.top + rc.bottom) / 2; }

TEST_F(LiveTest, UsersStepsShowWhatTheScriptedRunOfThemWrites) {
    const std::string image = Put("in.bmp", testing_support::CoordinateImage(kImageW, kImageH));
    LiveDriver live(LiveOptions(image));
    const HWND vbar = live.Host().VertScroll();
    const HWND hbar = live.Host().HorzScroll();

    struct Step {
        const char* what;
        std::function<void()> act;  // the user's events
        std::string script;         // the same as scenario steps
    };
    const Step steps[] = {
        {"nothing yet", [] {}, ""},
        {"the down key", [&] { live.Key(SDLK_DOWN); }, "key Down"},
        {"the vertical thumb dragged far past the end",
         [&] {
             const RECT thumb = live.InWindow(vbar, sim::ScrollBarLayout(vbar).thumb);
             const sim::Image before = live.Shown();
             live.Button(true, MidX(thumb), MidY(thumb));
             live.Motion(MidX(thumb) + 30, MidY(thumb) + 200);
             live.Pump();
             // While the thumb is dragged the view stays where it was; the thumb follows.
             const sim::Image dragging = live.Shown();
             EXPECT_TRUE(SameImage(Crop(before, 0, 0, kClientW, kClientH), Crop(dragging, 0, 0, kClientW, kClientH)));
             EXPECT_GT(sim::ScrollBarLayout(vbar).thumb.top, thumb.top);
             live.Button(false, MidX(thumb) + 30, MidY(thumb) + 200);
         },
         "scroll v track 56\nscroll v thumb 56\nscroll v end"},
        {"the wheel a notch up", [&] { live.Wheel(1); }, "scroll v lineup\nscroll v lineup\nscroll v lineup"},
        {"Shift and the wheel a notch down", [&] { live.Wheel(-1, true); },
         "scroll h linedown\nscroll h linedown\nscroll h linedown"},
        {"a click in the horizontal trough right of the thumb",
         [&] {
             const RECT trough = live.InWindow(hbar, sim::ScrollBarLayout(hbar).pageDown);
             live.Button(true, MidX(trough), MidY(trough));
             live.Button(false, MidX(trough), MidY(trough));
         },
         "scroll h pagedown\nscroll h end"},
        {"r", [&] { live.Key(SDLK_r); }, "rotate 1"},
        {"the window resized", [&] { live.ResizeWindow(120 + view::kBarThickness, 80 + view::kBarThickness); },
         "size 120x80"},
        {"the end key", [&] { live.Key(SDLK_END); }, "key End"},
        {"Shift+r", [&] { live.Key(SDLK_r, KMOD_LSHIFT); }, "rotate 0"},
        {"the page-up key", [&] { live.Key(SDLK_PAGEUP); }, "key PageUp"},
    };

    std::vector<std::string> script;
    for (const Step& s : steps) script.push_back(s.script);
    const std::vector<sim::Image> expected = Scripted(script, ScriptArgs(image));
    ASSERT_EQ(expected.size(), std::size(steps));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        steps[i].act();
        EXPECT_TRUE(SameImage(expected[i], live.Settle(expected[i]))) << "after " << steps[i].what;
    }
    // The last steps left the image upright with the view scrolled: the bars are live.
    EXPECT_EQ(sim::ScrollBar(vbar).max, kImageH - 80);
    EXPECT_TRUE(sim::ScrollBar(hbar).enabled);
    live.Live().Finish();
}

TEST_F(LiveTest, PrintOtherDeviceAndADroppedFileShowWhatTheirRunsWrite) {
    const host::Image first = testing_support::CoordinateImage(kImageW, kImageH);
    const host::Image second = testing_support::RandomImage(50, 40, 8, 7);
    const std::string image = Put("in.bmp", first);
    const std::string other = Put("other.png", second, Format::Png);
    const std::vector<sim::Image> turned = Scripted({"rotate 1\nrender " + (dir_ / "render.png")}, ScriptArgs(image));
    std::vector<std::string> palette = ScriptArgs(image);
    palette.insert(palette.end(), {"--device", "pal256"});
    const std::vector<sim::Image> onPalette = Scripted({"rotate 1"}, palette);
    std::vector<std::string> otherArgs = ScriptArgs(other);
    otherArgs.insert(otherArgs.end(), {"--device", "pal256"});
    const std::vector<sim::Image> dropped = Scripted({""}, otherArgs);

    LiveDriver live(LiveOptions(image));
    live.Key(SDLK_r);
    live.Key(SDLK_p);
    EXPECT_TRUE(SameImage(turned[0], live.Settle(turned[0])));
    // The print lies beside the image and is the band protocol's picture, in the stored orientation.
    EXPECT_TRUE(SameImage(Picture("render.png"), Picture("in-print.png")));
    live.Key(SDLK_p);
    live.Pump();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "in-print-2.png")) << "a second print keeps the first";

    // The other device keeps the turn.
    live.Key(SDLK_d);
    EXPECT_TRUE(SameImage(onPalette[0], live.Settle(onPalette[0])));
    EXPECT_EQ(sim::ScreenDevice(), sim::Device::Palette256);

    // A dropped file opens upright, on the device now shown.
    live.Drop(other);
    EXPECT_TRUE(SameImage(dropped[0], live.Settle(dropped[0])));
    // A file that cannot be read leaves the view as it was.
    live.Drop(dir_ / "missing.bmp");
    EXPECT_TRUE(SameImage(dropped[0], live.Settle(dropped[0])));
    EXPECT_EQ(live.Host().View().wImageWidth, 50);
    live.Live().Finish();
}

TEST_F(LiveTest, ProgressiveFileArrivesPaintedChunkByChunkAndTheWindowStillAnswers) {
    // 48 bands: one becomes ready with each round of the window.
    const host::Image image = testing_support::CoordinateImage(kClientW, 48);
    const std::string path = Put("in.bmp", image);
    view::Options options = LiveOptions(path);
    options.chunkRows = 1;
    options.progressive = true;
    LiveDriver live(options);

    live.Pump();
    const CHSectionInfo& info = host::Info(live.Live().Current().section);
    EXPECT_LT(info.wChunksReady, info.wChunkCount);
    const sim::Image early = Crop(live.Shown(), 0, 0, kClientW, kClientH);
    const sim::Image whole = ExpectedWindow(image, kClientW, kClientH, 0, 0, kGrey);
    // The bottom band came first and is shown; the top is not there yet.
    EXPECT_EQ(early.At(5, 47), whole.At(5, 47));
    EXPECT_EQ(early.At(5, 0), kGrey);

    for (int round = 0; round < 100 && host::Info(live.Live().Current().section).wChunksReady < 48; ++round)
        live.Pump();
    live.Pump();
    EXPECT_TRUE(SameImage(whole, Crop(live.Shown(), 0, 0, kClientW, kClientH)));

    // A second file that arrives: q in the middle ends the run at once.
    live.Drop(path);
    live.Pump();
    live.Key(SDLK_q);
    EXPECT_FALSE(live.Pump());
    EXPECT_LT(host::Info(live.Live().Current().section).wChunksReady, 48);
    live.Live().Finish();
}

TEST_F(LiveTest, WithoutADisplayShowSaysSoAndFails) {
    // The child gets the test's environment, less any display.
    struct Unset {
        std::vector<std::pair<std::string, std::string>> saved;
        Unset() {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
                if (const char* v = std::getenv(name)) saved.emplace_back(name, v), unsetenv(name);
        }
        ~Unset() {
            for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
        }
    } noDisplay;
    const Outcome outcome = Run({"--show"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("--show needs a display"), std::string::npos) << outcome.err;

    // The PNG mode does not need one.
    EXPECT_EQ(Run({"-o", dir_ / "window.png"}).exitCode, 0);
}

}  // namespace
}  // namespace viewer_test
