// What the window shows, end to end through the binary: images of each depth
// and format, turned, cropped by the window, on both devices, compared with
// the image turned and placed by the test's own reference.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/reference_show.h"
#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

struct PictureCase {
    const char* name;
    int width, height, bitsPerPixel, colors;
    Format format;
    int rotate;
    bool palette256;
    std::vector<std::string> extra;  // chunk geometry, progressive
    int clientWidth = 40, clientHeight = 30;
};

// Cases print as their names.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class Pictures : public ViewerTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Pictures, WindowShowsTheImageTurnedAtTheTopLeft) {
    const PictureCase& c = GetParam();
    const host::Image image = testing_support::RandomImage(c.width, c.height, c.bitsPerPixel, 7, c.colors);
    const std::string file = Put(std::string("in.") + (c.format == Format::Bmp ? "bmp" : "img"), image, c.format);

    // What the viewer should have read: a JPEG is lossy, so its reference is
    // the host's own decoding of the same bytes.
    host::Image shown = image;
    if (c.format == Format::Jpeg) {
        const host::ReadResult read = host::ReadJpeg(ReadFile(file));
        ASSERT_TRUE(read.ok) << read.error;
        shown = read.image;
    }

    std::vector<std::string> args{file, "--window", std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight),
                                  "--rotate", std::to_string(c.rotate)};
    if (c.palette256) args.insert(args.end(), {"--device", "pal256"});
    args.insert(args.end(), c.extra.begin(), c.extra.end());

    // The palette device shows 24-bit colours through the cube; a colour
    // table small enough for the free system-palette entries shows exactly.
    const auto reference = c.palette256 ? testing_support::ExpectedPaletteWindow : ExpectedWindow;
    const sim::Image expected = reference(Turned(shown, c.rotate), c.clientWidth, c.clientHeight, 0, 0, kGrey);
    EXPECT_TRUE(SameImage(expected, Show(args)));
}

const PictureCase kPictures[] = {
    {"Mono", 13, 7, 1, 0, Format::Bmp, 1, false, {"--chunk-rows", "3"}},
    {"Nibbles", 13, 7, 4, 0, Format::Bmp, 3, false, {"--chunk-rows", "2", "--chunk-cols", "5"}},
    {"Bytes", 13, 7, 8, 0, Format::Bmp, 2, false, {"--chunk-rows", "4"}},
    {"TrueUpright", 13, 7, 24, 0, Format::Bmp, 0, false, {"--chunk-rows", "2"}},
    {"TrueQuarter", 13, 7, 24, 0, Format::Bmp, 1, false, {"--chunk-rows", "2", "--progressive"}},
    {"TrueHalf", 13, 7, 24, 0, Format::Bmp, 2, false, {"--chunk-rows", "3", "--chunk-cols", "4"}},
    {"TrueThreeQuarters", 13, 7, 24, 0, Format::Bmp, 3, false, {}},
    {"PngQuarter", 13, 7, 24, 0, Format::Png, 1, false, {"--chunk-rows", "3"}},
    {"JpegHalf", 16, 9, 24, 0, Format::Jpeg, 2, false, {"--chunk-rows", "4"}},
    {"CubeUpright", 13, 7, 24, 0, Format::Bmp, 0, true, {"--chunk-rows", "3"}},
    {"CubeQuarter", 13, 7, 24, 0, Format::Bmp, 1, true, {"--chunk-rows", "2", "--chunk-cols", "5"}},
    {"CubeHalf", 13, 7, 24, 0, Format::Bmp, 2, true, {"--progressive"}},
    {"CubeThreeQuarters", 13, 7, 24, 0, Format::Bmp, 3, true, {"--chunk-rows", "5"}},
    {"PaletteOnPaletteDevice", 13, 7, 8, 16, Format::Bmp, 1, true, {"--chunk-rows", "3"}},
    {"NibblesOnPaletteDevice", 13, 7, 4, 0, Format::Bmp, 2, true, {}},
    // Larger than the window on both axes once turned, more tiles than bitmaps held.
    {"LargeQuarter", 1001, 517, 24, 0, Format::Bmp, 1, false, {}, 640, 480},
};

INSTANTIATE_TEST_SUITE_P(Viewer, Pictures, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the keys and a size change leave the view, by the scrolling rules: a
// line is 10 pixels, a page the client extent, End the far corner.
struct Position {
    int x = 0, y = 0;
};

Position AfterKeys(const std::vector<std::string>& keys, int maxX, int maxY, int clientH) {
    Position p;
    auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    for (const std::string& k : keys) {
        if (k == "Right") p.x = clamp(p.x + 10, maxX);
        if (k == "Left") p.x = clamp(p.x - 10, maxX);
        if (k == "Down") p.y = clamp(p.y + 10, maxY);
        if (k == "Up") p.y = clamp(p.y - 10, maxY);
        if (k == "PageDown") p.y = clamp(p.y + clientH, maxY);
        if (k == "PageUp") p.y = clamp(p.y - clientH, maxY);
        if (k == "End") p = {maxX, maxY};
        if (k == "Home") p = {0, 0};
    }
    return p;
}

struct KeysCase {
    const char* name;
    std::vector<std::string> keys;
    int rotate;
    int sizeW = 0, sizeH = 0;  // a size change after the keys, when not 0
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class Keys : public ViewerTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(Keys, ScrollTheImageUnderTheWindow) {
    const KeysCase& c = GetParam();
    // Every pixel names its place, so a wrong offset shows in the first difference.
    const host::Image image = testing_support::CoordinateImage(150, 110);
    const host::Image turned = Turned(image, c.rotate);
    constexpr int kClientW = 64, kClientH = 48;

    std::string keys;
    for (const std::string& k : c.keys) keys += k + " ";
    std::vector<std::string> args{Put("in.bmp", image), "--window", "64x48", "--chunk-rows", "12",
                                  "--rotate", std::to_string(c.rotate), "--keys", keys};
    Position p = AfterKeys(c.keys, turned.width - kClientW, turned.height - kClientH, kClientH);
    int clientW = kClientW, clientH = kClientH;
    if (c.sizeW > 0) {
        args.insert(args.end(), {"--size", std::to_string(c.sizeW) + "x" + std::to_string(c.sizeH)});
        clientW = c.sizeW;
        clientH = c.sizeH;
        // A larger window pulls the position back so that no strip shows beyond the image.
        p.x = turned.width > clientW ? std::min(p.x, turned.width - clientW) : 0;
        p.y = turned.height > clientH ? std::min(p.y, turned.height - clientH) : 0;
    }
    const sim::Image expected = ExpectedWindow(turned, clientW, clientH, -p.x, -p.y, kGrey);
    EXPECT_TRUE(SameImage(expected, Show(args)));
}

const KeysCase kKeys[] = {
    {"End", {"End"}, 0},
    {"EndThenHome", {"End", "Home"}, 0},
    {"LinesRightAndDown", {"Right", "Right", "Down"}, 0},
    {"LinesBackPastTheStart", {"Right", "Left", "Left", "Up"}, 0},
    {"PagesClampAtTheBottom", {"PageDown", "PageDown", "PageDown", "PageUp"}, 0},
    {"EndTurned", {"End"}, 1},
    {"LinesTurnedHalf", {"Down", "Right", "PageDown"}, 2},
    {"GrowAfterEnd", {"End"}, 0, 100, 90},
    {"GrowPastTheImage", {"End"}, 3, 200, 200},
    {"ShrinkKeepsPlace", {"Right", "Down"}, 0, 40, 30},
};

INSTANTIATE_TEST_SUITE_P(Viewer, Keys, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// The first command of the README: no image, the default window, the
// built-in sample at the top left on grey.
TEST_F(ViewerTest, SampleIsShownAtTheDefaultSize) {
    const Outcome outcome = Run({"-o", "tessera-view.png", "--info"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("400 x 300, 24 bits per pixel"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("ready, rotation 0"), std::string::npos) << outcome.out;
    // docs/viewer.md shows this run's figures as they stand.
    std::ifstream doc(std::filesystem::path(__FILE__).parent_path() / "../../docs/viewer.md");
    const std::string text((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
    const std::size_t block = text.find("```\n", text.find("\n## --info\n"));
    ASSERT_NE(block, std::string::npos) << "docs/viewer.md has no --info example";
    EXPECT_EQ(text.substr(block + 4, text.find("```", block + 4) - block - 4), outcome.out);

    ASSERT_EQ(Run({"--save-sample", "sample.png"}).exitCode, 0);
    const sim::Image sample = Picture("sample.png");
    ASSERT_EQ(sample.width, 400);
    ASSERT_EQ(sample.height, 300);
    const sim::Image window = Picture("tessera-view.png");
    ASSERT_EQ(window.width, 640);
    ASSERT_EQ(window.height, 480);
    EXPECT_TRUE(SameImage(sample, Crop(window, 0, 0, 400, 300)));
    // The grey beyond it, to the right and below.
    EXPECT_EQ(window.At(400, 0), kGrey);
    EXPECT_EQ(window.At(0, 300), kGrey);
    EXPECT_EQ(window.At(639, 479), kGrey);
}

// The sample itself must show a turn at a glance: its four corners differ.
TEST_F(ViewerTest, SampleCornersDifferSoThatATurnShows) {
    ASSERT_EQ(Run({"--save-sample", "sample.png"}).exitCode, 0);
    const sim::Image s = Picture("sample.png");
    const std::uint32_t corners[] = {s.At(20, 20), s.At(379, 20), s.At(379, 279), s.At(20, 279)};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(corners[i], corners[j]) << "corners " << i << " and " << j;
}

TEST_F(ViewerTest, BackgroundFillsWhatTheImageDoesNotCover) {
    const host::Image image = testing_support::RandomImage(9, 5, 8, 3);
    const sim::Image expected = ExpectedWindow(image, 20, 10, 0, 0, 0x102030);
    EXPECT_TRUE(SameImage(expected, Show({Put("in.bmp", image), "--window", "20x10", "--background", "102030"})));
}

TEST_F(ViewerTest, TraceListsTheEnginesPlatformCalls) {
    const host::Image image = testing_support::RandomImage(13, 7, 24, 5);
    Show({Put("in.bmp", image), "--window", "20x10", "--trace", dir_ / "trace.txt"});
    const std::vector<std::uint8_t> bytes = ReadFile(dir_ / "trace.txt");
    const std::string trace(bytes.begin(), bytes.end());
    // The tile's bitmap was made and copied into the window, and freed at close.
    EXPECT_NE(trace.find("CreateDIBitmap("), std::string::npos) << trace.substr(0, 2000);
    EXPECT_NE(trace.find("StretchBlt("), std::string::npos);
    EXPECT_NE(trace.find("DeleteObject("), std::string::npos);
}

}  // namespace
}  // namespace viewer_test
