// Scenario scripts: steps in the order written, each picture taken where the
// script says, and a bad line named with its number.
#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

void WriteScript(const std::string& path, const std::string& text) {
    WriteFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST_F(ViewerTest, ScriptShowsAFileAsItArrivesThenTurnedScrolledAndRendered) {
    const host::Image image = testing_support::CoordinateImage(30, 20);
    WriteScript(dir_ / "walk.txt",
                "# the first band only, as a file that is still being read\n"
                "ready 1\n"
                "open\n"
                "paint\n"
                "snapshot " + (dir_ / "first.png") + "\n"
                "readahead all   # the rest\n"
                "rotate 1\n"
                "scroll v thumb 4\n"
                "scroll h linedown\n"
                "paint\n"
                "snapshot " + (dir_ / "turned.png") + "\n"
                "close\n"
                "info\n"
                "render " + (dir_ / "alone.png") + " rect 0,0,4,3 scale 2 only\n"
                "open\n"
                "paint\n"
                "snapshot " + (dir_ / "again.png") + "\n");
    const Outcome outcome = Run({Put("in.bmp", image), "--script", dir_ / "walk.txt", "--window", "16x24",
                                 "--chunk-rows", "6", "--progressive"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");

    // Chunk 0 is the bottom band: rows 14 to 19, drawn where they belong.
    sim::Image first = ExpectedWindow(image, 16, 24, 0, 0, kGrey);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 16; ++x) std::fill_n(first.rgb.begin() + (y * 16 + x) * 3, 3, std::uint8_t{0x80});
    EXPECT_TRUE(SameImage(first, Picture("first.png")));

    // Turned, 20 x 30 in a 16 x 24 window: 4 down by the thumb, a line of 10
    // to the right clamped at the largest position, 4.
    EXPECT_TRUE(SameImage(ExpectedWindow(Turned(image, 1), 16, 24, -4, -4, kGrey), Picture("turned.png")));
    EXPECT_NE(outcome.out.find("view      closed"), std::string::npos) << outcome.out;

    const sim::Image alone = Picture("alone.png");
    EXPECT_EQ(alone.width, 8);
    EXPECT_EQ(alone.height, 6);
    EXPECT_EQ(alone.At(7, 5), image.ColorAt(3, 2));

    // Reopened, the record shows the whole image upright again.
    EXPECT_TRUE(SameImage(ExpectedWindow(image, 16, 24, 0, 0, kGrey), Picture("again.png")));
}

TEST_F(ViewerTest, ScriptWithoutASnapshotLeavesThePictureInOut) {
    const host::Image image = testing_support::RandomImage(9, 5, 24, 2);
    WriteScript(dir_ / "walk.txt", "open\nrotate 2\n");
    const sim::Image window = Show({Put("in.bmp", image), "--script", dir_ / "walk.txt", "--window", "12x8"});
    EXPECT_TRUE(SameImage(ExpectedWindow(Turned(image, 2), 12, 8, 0, 0, kGrey), window));
}

// The thumb's position is the low word of lParam: above 32,767 on a long
// axis, and a negative one (the same word) where the engine reads it signed.
TEST_F(ViewerTest, ScriptThumbReachesTheEndOfALongAxisAndTakesANegativePosition) {
    const host::Image image = testing_support::CoordinateImage(40, 40000);
    WriteScript(dir_ / "walk.txt",
                "open\n"
                "scroll h thumb 10\n"
                "scroll v thumb 39000\n"
                "paint\n"
                "snapshot " + (dir_ / "far.png") + "\n"
                "scroll h thumb -1\n"
                "scroll v thumb 39976\n"
                "paint\n"
                "snapshot " + (dir_ / "end.png") + "\n"
                "info\n");
    const Outcome outcome = Run({Put("in.bmp", image), "--script", dir_ / "walk.txt", "--window", "16x24"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE(SameImage(ExpectedWindow(image, 16, 24, -10, -39000, kGrey), Picture("far.png")));
    // 0xFFFF is -1 on the 40-pixel axis, as the engine takes a host's thumb
    // there; the last rows lie at the long axis's largest position.
    EXPECT_NE(outcome.out.find("position -1, 39976;"), std::string::npos) << outcome.out;
    EXPECT_TRUE(SameImage(ExpectedWindow(image, 16, 24, 1, -39976, kGrey), Picture("end.png")));
}

struct BadScript {
    const char* name;
    const char* text;
    const char* named;  // the message must contain this
};

void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }

class BadScripts : public ViewerTest, public ::testing::WithParamInterface<BadScript> {};

TEST_P(BadScripts, ExitWithTwoNamingTheLine) {
    WriteScript(dir_ / "walk.txt", GetParam().text);
    const Outcome outcome = Run({"--script", dir_ / "walk.txt", "-o", dir_ / "window.png"});
    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().named), std::string::npos) << outcome.err;
    // A bad script stops the run before anything is drawn.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "window.png"));
}

const BadScript kBadScripts[] = {
    {"UnknownStep", "open\nzoom 2\n", "walk.txt:2: unknown step 'zoom'"},
    {"RotateOutOfRange", "open\n\n# turn\nrotate 5\n", "walk.txt:4"},
    {"ReadAheadBeforeOpen", "readahead\n", "walk.txt:1: readahead needs an open view"},
    {"RotateAfterClose", "open\nclose\nrotate 1\n", "walk.txt:3"},
    {"OpenTwice", "open\nopen\n", "walk.txt:2"},
    {"CloseWhenClosed", "close\n", "walk.txt:1"},
    {"RenderWithoutAView", "render r.png\n", "walk.txt:1"},
    {"RenderScaleZero", "open\nrender r.png scale 0\n", "walk.txt:2"},
    {"RenderUnknownWord", "open\nrender r.png big\n", "'big'"},
    {"ScrollUnknownBar", "open\nscroll x lineup\n", "walk.txt:2"},
    {"ScrollThumbWithoutPosition", "open\nscroll h thumb\n", "needs a position"},
    {"ScrollThumbPastTheLowWord", "open\nscroll v thumb 65536\n", "65536 is out of range -32768 to 65535"},
    {"ScrollThumbBelowASignedWord", "open\nscroll v track -32769\n", "walk.txt:2"},
    {"UnknownKey", "open\nkey Home Enter\n", "Enter"},
    {"ReadyNothing", "ready 0\n", "walk.txt:1"},
    {"SizeTooLarge", "size 20000x10\n", "walk.txt:1"},
    {"ExtraWord", "paint now\n", "walk.txt:1"},
};

INSTANTIATE_TEST_SUITE_P(Viewer, BadScripts, ::testing::ValuesIn(kBadScripts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer_test
