// Bad usage and bad input: the exit code and a message that names the
// option, the value or the file; no input makes the viewer crash or hang.
#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

// One command line that must be refused, with the exit code and a piece of text that the error
// must contain.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* named;  // the message must contain this
};

// Cases print as their names.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class Usage : public ViewerTest, public ::testing::WithParamInterface<UsageCase> {};

// The three checks are EXPECTs, so a wrong exit code doesn't hide a wrong message, and each prints
// the error text when it fails.
TEST_P(Usage, ExitsWithItsCodeAndNamesTheCulprit) {
    const UsageCase& c = GetParam();
    // Written for every case because the body is shared; ScriptBesideRotate is the one that names
    // it.
    WriteFile(dir_ / "walk.txt", {'p', 'a', 'i', 'n', 't', '\n'});
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
    // With position 0, rfind tries only the start of the text, so this demands the prefix at the
    // very beginning and not just somewhere in the message.
    EXPECT_EQ(outcome.err.rfind("tessera-view: ", 0), 0u) << outcome.err;
}

// Code 2 goes with arguments that are refused, code 1 with files or folders that can't be read or
// written. RectEmpty repeats 5 as its first and third numbers, which leaves no width. ScaleAbove64
// and RenderTooLarge stand on either side of a limit: 65 is refused as a scale, while 64 gets past
// that and is refused for the pixels it would make.
const UsageCase kUsage[] = {
    {"WindowEmpty", {"--window", "0x0"}, 2, "--window"},
    {"WindowTooWide", {"--window", "16385x10"}, 2, "--window"},
    {"WindowNotASize", {"--window", "big"}, 2, "--window"},
    {"ChunkRowsZero", {"--chunk-rows", "0"}, 2, "--chunk-rows"},
    {"ChunkColsNotANumber", {"--chunk-cols", "5px"}, 2, "--chunk-cols"},
    {"RotateFour", {"--rotate", "4"}, 2, "--rotate"},
    {"RotateNegative", {"--rotate", "-1"}, 2, "--rotate"},
    {"SizeEmpty", {"--size", "10x0"}, 2, "--size"},
    {"ScaleZero", {"--render", "r.png", "--render-scale", "0"}, 2, "--render-scale"},
    {"ScaleAbove64", {"--render", "r.png", "--render-scale", "65"}, 2, "--render-scale"},
    {"RectBeyond16Bits", {"--render", "r.png", "--render-rect", "0,0,40000,10"}, 2, "--render-rect"},
    {"RectEmpty", {"--render", "r.png", "--render-rect", "5,0,5,10"}, 2, "--render-rect"},
    {"RectShort", {"--render", "r.png", "--render-rect", "0,0,5"}, 2, "--render-rect"},
    {"RectWithoutRender", {"--render-rect", "0,0,1,1"}, 2, "--render"},
    {"RenderTooLarge", {"--render", "r.png", "--render-scale", "64"}, 2, "pixels"},
    {"MoreChunksThanASectionHolds", {"--chunk-rows", "1", "--chunk-cols", "1"}, 2, "--chunk-rows"},
    {"UnknownDevice", {"--device", "pal16"}, 2, "--device"},
    {"UnknownKey", {"--keys", "Home Enter"}, 2, "Enter"},
    {"BadColour", {"--background", "80808g"}, 2, "--background"},
    {"UnknownOption", {"--zoom", "2"}, 2, "--zoom"},
    {"TwoImages", {"a.bmp", "b.bmp"}, 2, "b.bmp"},
    {"ScriptBesideRotate", {"--script", "walk.txt", "--rotate", "1"}, 2, "--rotate"},
    {"MissingImage", {"missing.bmp"}, 1, "missing.bmp"},
    {"MissingScript", {"--script", "missing.txt"}, 1, "missing.txt"},
    {"ImageIsAFolder", {"/"}, 1, "/"},
    {"UnwritableOutput", {"-o", "no-such-folder/out.png"}, 1, "no-such-folder/out.png"},
};

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Viewer, Usage, ::testing::ValuesIn(kUsage),
                         [](const auto& info) { return std::string(info.param.name); });

// Help goes to standard output, not to the error stream that the refusals use.
TEST_F(ViewerTest, HelpListsTheOptionsAndSucceeds) {
    const Outcome outcome = Run({"--help"});
    EXPECT_EQ(outcome.exitCode, 0);
    for (const char* option : {"--window", "--device", "--render-rect", "--script", "--trace"})
        EXPECT_NE(outcome.out.find(option), std::string::npos) << option;
}

// Damaged files of each format: cut short at every interesting length, or
// with a header that lies. Each is refused with exit 1 and a message naming
// the file; none crashes (the tests run under the sanitizers).
enum class Cut { Whole, ToBytes, ToHalf, LastByte };

// The cut is made first and the patch second, so patchAt counts in the file as already cut. The
// table fills the fields by position, so an entry that patches must still spell out a 0 for bytes.
struct Damage {
    const char* name;
    Format format;
    int bitsPerPixel;
    Cut cut;
    std::size_t bytes = 0;  // kept, for Cut::ToBytes
    int patchAt = -1;       // then this byte is set to patch (-1: none)
    std::uint8_t patch = 0;
};

void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class DamagedFiles : public ViewerTest, public ::testing::WithParamInterface<Damage> {};

// Writes a good file, damages its bytes, puts them back under the same path and runs the viewer on
// it.
TEST_P(DamagedFiles, AreRefusedWithTheFileNamed) {
    const Damage& d = GetParam();
    const host::Image image = testing_support::RandomImage(13, 7, d.bitsPerPixel, 11);
    const std::string path = Put("damaged.img", image, d.format);
    std::vector<std::uint8_t> bytes = ReadFile(path);
    switch (d.cut) {
    case Cut::Whole: break;
    // Without the check, a length beyond the file's end would make resize add zero bytes instead
    // of cutting.
    case Cut::ToBytes: ASSERT_LE(d.bytes, bytes.size()); bytes.resize(d.bytes); break;
    case Cut::ToHalf: bytes.resize(bytes.size() / 2); break;
    case Cut::LastByte: bytes.pop_back(); break;
    }
    if (d.patchAt >= 0) {
        // Keeps the write inside the vector, also when the cut has shortened it.
        ASSERT_LT(static_cast<std::size_t>(d.patchAt), bytes.size());
        bytes[static_cast<std::size_t>(d.patchAt)] = d.patch;
    }
    WriteFile(path, bytes);

    // The window size and the output are valid here, so that the damaged image is what the run
    // fails on.
    const Outcome outcome = Run({path, "--window", "20x10", "-o", dir_ / "window.png"});
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_NE(outcome.err.find(path), std::string::npos) << outcome.err;
}

// Offsets follow the formats' layouts. In a BMP with 14 and 40 bytes of headers, 60 bytes keep 6
// of the colour table, one and a half entries. The 4-bit row of 13 pixels takes 7 bytes and is
// padded to 8, so BmpLastByteCut loses only padding and must still be refused. In a PNG, 8 bytes
// of signature, 4 of length, 4 of type and 13 of header data put the header's CRC at byte 29,
// while a cut at 20 leaves 4 of those 13.
const Damage kDamage[] = {
    {"Empty", Format::Bmp, 24, Cut::ToBytes, 0},
    {"BmpSignatureOnly", Format::Bmp, 24, Cut::ToBytes, 2},
    {"BmpFileHeaderOnly", Format::Bmp, 24, Cut::ToBytes, 14},
    {"BmpColourTableCut", Format::Bmp, 8, Cut::ToBytes, 60},
    {"BmpHalf", Format::Bmp, 24, Cut::ToHalf},
    {"BmpLastByteCut", Format::Bmp, 4, Cut::LastByte},
    {"BmpWidthHuge", Format::Bmp, 24, Cut::Whole, 0, 21, 0x7F},  // the top byte of the header's width
    {"BmpDepthUnknown", Format::Bmp, 24, Cut::Whole, 0, 28, 7},  // 7 bits per pixel
    {"PngSignatureOnly", Format::Png, 24, Cut::ToBytes, 8},
    {"PngHeaderCut", Format::Png, 24, Cut::ToBytes, 20},
    {"PngHalf", Format::Png, 24, Cut::ToHalf},
    {"PngHeaderCrcBroken", Format::Png, 24, Cut::Whole, 0, 29, 0x55},
    {"JpegMarkerOnly", Format::Jpeg, 24, Cut::ToBytes, 2},
    {"JpegHeaderCut", Format::Jpeg, 24, Cut::ToBytes, 100},
    {"JpegHalf", Format::Jpeg, 24, Cut::ToHalf},
};

INSTANTIATE_TEST_SUITE_P(Viewer, DamagedFiles, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer_test
