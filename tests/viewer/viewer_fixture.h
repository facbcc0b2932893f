// What the viewer's tests share: a scratch folder, input files written in
// each format, and a run that must succeed and leave its picture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/viewer/view_runner.h"

namespace viewer_test {

using testing_support::ExpectedWindow;
using testing_support::SameImage;
using testing_support::Turned;

// The window's background unless a test says otherwise.
inline constexpr std::uint32_t kGrey = 0x808080;

enum class Format { Bmp, Png, Jpeg };

class ViewerTest : public ::testing::Test {
protected:
    // Writes the image as a file of the format into the scratch folder.
    std::string Put(const std::string& name, const host::Image& image, Format format = Format::Bmp);
    // Runs the viewer in the scratch folder.
    Outcome Run(const std::vector<std::string>& args) { return RunView(args, dir_.Path()); }
    // Runs it with -o window.png, expects success without a word on standard
    // error, and reads that picture back.
    sim::Image Show(std::vector<std::string> args);
    // A PNG the run wrote into the scratch folder.
    sim::Image Picture(const std::string& name) { return ReadPng(dir_ / name); }

    ScratchDir dir_;
};

}  // namespace viewer_test
