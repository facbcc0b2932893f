// Reading while showing: --progressive reads the file as the view shows it
// (chunk 0 the band the file holds first), --stepwise makes a wholly read
// file's chunks ready one at a time, and a file that breaks off partway
// keeps what was shown and fails the run.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

// The picture with the rows outside [top, bottom) of the image in the background.
sim::Image OnlyRows(sim::Image picture, int width, int top, int bottom) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (x < width && (y < top || y >= bottom)) std::fill_n(picture.rgb.begin() + (y * picture.width + x) * 3, 3, 0x80);
    return picture;
}

TEST_F(ViewerTest, ProgressiveShowsEachFormatWhole) {
    const host::Image image = testing_support::RandomImage(40, 30, 24, 3);
    for (Format format : {Format::Bmp, Format::Png}) {
        const sim::Image shown =
            Show({Put(format == Format::Bmp ? "in.bmp" : "in.png", image, format), "--progressive", "--chunk-rows", "4"});
        EXPECT_TRUE(SameImage(ExpectedWindow(image, 640, 480, 0, 0, kGrey), shown));
    }
}

TEST_F(ViewerTest, ProgressiveReadsTheFileAsTheScriptReadsAhead) {
    // A PNG holds its top rows first; chunks 5 wide make three a band of 3 rows.
    const host::Image image = testing_support::CoordinateImage(13, 7);
    const std::string script = "ready 1\nopen\npaint\nsnapshot " + (dir_ / "first.png") + "\nreadahead\npaint\n" +
                               "snapshot " + (dir_ / "second.png") + "\nreadahead all\ninfo\n";
    WriteFile(dir_ / "walk.txt", std::vector<std::uint8_t>(script.begin(), script.end()));
    const std::vector<std::string> args{Put("in.png", image, Format::Png), "--script", dir_ / "walk.txt", "--window",
                                        "16x8", "--chunk-rows", "3", "--chunk-cols", "5"};
    const sim::Image whole = ExpectedWindow(image, 16, 8, 0, 0, kGrey);

    // Read as it comes: the first read brings the whole top band.
    std::vector<std::string> progressive = args;
    progressive.push_back("--progressive");
    const Outcome read = Run(progressive);
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_TRUE(SameImage(OnlyRows(whole, 13, 0, 3), Picture("first.png")));
    EXPECT_TRUE(SameImage(OnlyRows(whole, 13, 0, 6), Picture("second.png")));
    EXPECT_NE(read.out.find("9 chunks, 9 ready, finished; 3 rows a chunk"), std::string::npos) << read.out;

    // Read whole, then one chunk at a time: the top band's first chunk, then its second.
    std::vector<std::string> stepwise = args;
    stepwise.push_back("--stepwise");
    const Outcome step = Run(stepwise);
    ASSERT_EQ(step.exitCode, 0) << step.err;
    sim::Image first = OnlyRows(whole, 13, 0, 3), second = first;
    for (int y = 0; y < 3; ++y)
        for (int x = 5; x < 13; ++x) {
            std::fill_n(first.rgb.begin() + (y * 16 + x) * 3, 3, 0x80);
            if (x >= 10) std::fill_n(second.rgb.begin() + (y * 16 + x) * 3, 3, 0x80);
        }
    EXPECT_TRUE(SameImage(first, Picture("first.png")));
    EXPECT_TRUE(SameImage(second, Picture("second.png")));
}

TEST_F(ViewerTest, AFileThatBreaksOffKeepsWhatWasShownAndFails) {
    // Noise, so that the picture's data is most of the file and its first
    // half holds the top rows.
    const host::Image image = testing_support::RandomImage(200, 64, 24, 4);
    const std::vector<std::uint8_t> png = EncodePng(image);
    WriteFile(dir_ / "cut.png", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2));

    const Outcome shown = Run({dir_ / "cut.png", "--progressive", "--chunk-rows", "8", "--window", "200x64", "--info",
                               "-o", dir_ / "window.png"});
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_NE(shown.err.find(dir_ / "cut.png" + ": corrupt PNG"), std::string::npos) << shown.err;
    // No warning of anything left behind: the error is the one line.
    EXPECT_EQ(std::count(shown.err.begin(), shown.err.end(), '\n'), 1) << shown.err;
    EXPECT_NE(shown.out.find("cut short by a damaged file"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("view      ready"), std::string::npos) << shown.out;
    // The bands read are shown, the rest is the background.
    const sim::Image window = Picture("window.png");
    int rows = 0;
    while (rows < 64 && window.At(0, rows) == image.ColorAt(0, rows)) ++rows;
    EXPECT_GE(rows, 8);
    EXPECT_LT(rows, 64);
    EXPECT_EQ(rows % 8, 0);
    EXPECT_TRUE(SameImage(OnlyRows(ExpectedWindow(image, 200, 64, 0, 0, kGrey), 200, 0, rows), window));

    // Read whole first, the same file is refused before anything is shown.
    const Outcome refused = Run({dir_ / "cut.png", "-o", dir_ / "refused.png"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(dir_ / "cut.png" + ": corrupt PNG"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "refused.png"));
}

TEST_F(ViewerTest, ARunLengthFileThatEndsEarlyIsShownWithAWarning) {
    // 4 x 2 at RLE8 with one colour, blue: a run along the bottom row, then the data stops.
    const std::vector<std::uint8_t> f = {
        'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0,                    // file header: pixels at 58
        40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0,      // 4 x 2, 8 bits, RLE8
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,       // one colour
        0xFF, 0, 0, 0,                                                    // blue
        4, 0};
    WriteFile(dir_ / "rle.bmp", f);
    const Outcome outcome = Run({dir_ / "rle.bmp", "--window", "4x2", "--background", "2040C0", "-o", dir_ / "w.png"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("warning: " + (dir_ / "rle.bmp") + ": BMP run-length data ends early"),
              std::string::npos)
        << outcome.err;
    const sim::Image window = Picture("w.png");
    EXPECT_EQ(window.At(0, 1), 0x0000FFu);
    EXPECT_EQ(window.At(3, 1), 0x0000FFu);
    EXPECT_EQ(window.At(0, 0), 0x2040C0u);
}

TEST_F(ViewerTest, ProgressiveAndStepwiseExcludeEachOther) {
    const Outcome outcome = Run({"--progressive", "--stepwise"});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.err.find("--stepwise"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace viewer_test
