// The live window (--show): a user's keys, wheel, drags, clicks, resizing
// and commands, queued as SDL events, must leave the window showing what
// tessera-view's scripted run of the same steps writes (with --frame, so that
// the scroll bars are compared too).
#include <gtest/gtest.h>

#include <unistd.h>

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

TEST_F(LiveTest, FramePictureHasTheBarsRightOfAndBelowTheClient) {
    // Taller than the client, not wider: the vertical bar is enabled, the horizontal one not.
    const host::Image image = testing_support::CoordinateImage(60, 100);
    const sim::Image frame = Show({Put("in.bmp", image), "--window", "80x50", "--frame"});
    constexpr int T = view::kBarThickness;
    ASSERT_EQ(frame.width, 80 + T);
    ASSERT_EQ(frame.height, 50 + T);
    EXPECT_TRUE(SameImage(ExpectedWindow(image, 80, 50, 0, 0, kGrey), Crop(frame, 0, 0, 80, 50)));
    // The middle of each bar's first arrow: its glyph, black when the bar is enabled, grey when not.
    EXPECT_EQ(frame.At(80 + T / 2, T / 2), 0x000000u);
    EXPECT_EQ(frame.At(T / 2, 50 + T / 2), 0x808080u);
    EXPECT_EQ(frame.At(80 + T / 2, 50 + T / 2), 0xC0C0C0u) << "the size box";
}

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
    // No file leaves the view as it was; a file that is no image brings the last image back.
    live.Drop(dir_ / "missing.bmp");
    EXPECT_TRUE(SameImage(dropped[0], live.Settle(dropped[0])));
    WriteFile(dir_ / "bad.bmp", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    // A JPEG cut in its pixel data has a header that makes a section before the reading fails.
    std::vector<std::uint8_t> cut = EncodeJpeg(testing_support::RandomImage(173, 117, 24, 9));
    cut.resize(cut.size() / 2);
    WriteFile(dir_ / "cut.jpg", cut);
    testing::internal::CaptureStderr();
    for (const std::string& bad : {dir_ / "bad.bmp", dir_ / "cut.jpg", dir_.Path().string()}) {
        live.Drop(bad);
        EXPECT_TRUE(SameImage(dropped[0], live.Settle(dropped[0]))) << bad;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(dir_.Path().string() + ": it is a directory"), std::string::npos) << said;
    EXPECT_EQ(live.Host().View().wImageWidth, 50);
    live.Live().Finish();
    // The failed opens' sections went with them, not freed again on a later machine.
    EXPECT_EQ(sim::Misuse(), std::vector<std::string>{});
}

TEST_F(LiveTest, PathTypedAfterOOpensOnceItsLineIsCompleteWhileTheWindowGoesOn) {
    const std::string first = Put("in.bmp", testing_support::CoordinateImage(kImageW, kImageH));
    const std::string second = Put("second.bmp", testing_support::RandomImage(30, 20, 4, 3));
    // Standard input becomes a pipe that the test types into.
    int typed[2];
    ASSERT_EQ(pipe(typed), 0);
    const int savedInput = dup(STDIN_FILENO);
    dup2(typed[0], STDIN_FILENO);
    close(typed[0]);
    auto type = [&](const std::string& text) {
        ASSERT_EQ(write(typed[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };

    LiveDriver live(LiveOptions(first));
    live.Key(SDLK_o);
    type("  " + second);
    live.Pump();
    live.Key(SDLK_DOWN);  // the window answers while the line is typed
    live.Pump();
    EXPECT_EQ(live.Host().View().wImageWidth, kImageW);
    EXPECT_EQ(live.Host().View().nScrollY, 10);
    type(" \n");
    live.Pump();
    EXPECT_EQ(live.Host().View().wImageWidth, 30);

    // An empty line cancels; an input that has ended is said and changes nothing.
    live.Key(SDLK_o);
    type("\n");
    live.Pump();
    EXPECT_EQ(live.Host().View().wImageWidth, 30);
    close(typed[1]);
    live.Key(SDLK_o);
    live.Pump();
    EXPECT_EQ(live.Host().View().wImageWidth, 30);
    live.Live().Finish();
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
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

TEST_F(LiveTest, FileThatBreaksOffShowsWhatArrivedAndFailsTheRunWhenItEnds) {
    // A PNG cut in the middle of its data (random colours, which its
    // compression cannot shrink, so that the data fills several chunks of the
    // file and the first ones are whole): the top rows arrive.
    std::vector<std::uint8_t> bytes = EncodePng(testing_support::RandomImage(600, 40, 24, 5));
    bytes.resize(bytes.size() / 2);
    const std::string cut = dir_ / "cut.png";
    WriteFile(cut, bytes);
    const Outcome scripted = Run({cut, "--progressive", "--window", "96x64", "--chunk-rows", "8", "--frame", "-o",
                                  dir_ / "shown.png"});
    ASSERT_EQ(scripted.exitCode, 1) << scripted.err;
    const sim::Image expected = Picture("shown.png");
    ASSERT_NE(expected.At(5, 0), kGrey) << "the top rows arrived";
    ASSERT_EQ(expected.At(5, 39), kGrey) << "the bottom rows did not";

    view::Options options = LiveOptions(cut);
    options.progressive = true;
    LiveDriver live(options);
    for (int round = 0; round < 100 && !host::Finished(live.Live().Current().section); ++round) live.Pump();
    EXPECT_TRUE(SameImage(expected, live.Settle(expected)));

    // Another file goes on; the fault fails the run at its end.
    live.Drop(Put("good.bmp", testing_support::CoordinateImage(20, 10)));
    live.Pump();
    EXPECT_EQ(live.Host().View().wImageWidth, 20);
    try {
        live.Live().Finish();
        ADD_FAILURE() << "the run did not fail";
    } catch (const view::Failure& f) {
        EXPECT_EQ(f.code, view::Exit::Failed);
        EXPECT_NE(std::string(f.what()).find("cut.png"), std::string::npos) << f.what();
    }
}

TEST_F(LiveTest, WithoutADisplayOrWhenSdlCannotStartShowSaysSoAndFails) {
    // The child gets the test's environment, less any display, plus the case's.
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR",
                                             "LSAN_OPTIONS"};
    struct Environment {
        std::vector<std::pair<std::string, std::string>> saved;
        explicit Environment(const std::vector<std::pair<const char*, std::string>>& set) {
            for (const char* name : kNames)
                if (const char* v = std::getenv(name)) saved.emplace_back(name, v), unsetenv(name);
            // SDL's X11 video, tried on a display that does not answer, leaves libdbus's memory behind.
            const auto suppressions = std::filesystem::path(__FILE__).parent_path() / "lsan-x11.supp";
            setenv("LSAN_OPTIONS", ("suppressions=" + suppressions.string()).c_str(), 1);
            for (const auto& [name, value] : set) setenv(name, value.c_str(), 1);
        }
        ~Environment() {
            for (const char* name : kNames) unsetenv(name);
            for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
        }
    };
    // Displays that name no server: an X display number without a socket,
    // and a Wayland socket in an empty folder. SDL must not go on to its
    // offscreen driver and show the window to nobody.
    int number = 4242;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    const std::string noX = ":" + std::to_string(number);
    const struct {
        std::vector<std::pair<const char*, std::string>> environment;
        const char* says;
    } cases[] = {
        {{}, "--show needs a display"},
        {{{"SDL_VIDEODRIVER", "no-such-driver"}}, "SDL cannot start its video"},
        {{{"DISPLAY", noX}}, "no display server answers (DISPLAY="},
        {{{"XDG_RUNTIME_DIR", dir_.Path().string()}, {"WAYLAND_DISPLAY", "wayland-none"}},
         "no display server answers (WAYLAND_DISPLAY=wayland-none"},
    };
    for (const auto& c : cases) {
        const Environment environment(c.environment);
        const Outcome outcome = Run({"--show"});
        EXPECT_EQ(outcome.exitCode, 1) << c.says;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        // The PNG mode needs no display.
        EXPECT_EQ(Run({"-o", dir_ / "window.png"}).exitCode, 0) << c.says;
    }
}

}  // namespace
}  // namespace viewer_test
