#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {

std::string ViewerTest::Put(const std::string& name, const host::Image& image, Format format) {
    const std::string path = dir_ / name;
    switch (format) {
    case Format::Bmp: WriteFile(path, host::EncodeBmp(image)); break;
    case Format::Png: WriteFile(path, EncodePng(image)); break;
    case Format::Jpeg: WriteFile(path, EncodeJpeg(image)); break;
    }
    return path;
}

sim::Image ViewerTest::Show(std::vector<std::string> args) {
    args.insert(args.end(), {"-o", dir_ / "window.png"});
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // Nothing on standard error: no warning of misuse or of objects left after
    // close, and no progress bar when it is not a terminal.
    EXPECT_EQ(outcome.err, "");
    if (outcome.exitCode != 0) return {};
    return Picture("window.png");
}

}  // namespace viewer_test
