// Running the viewer binary as a user does, and the files around it: a
// scratch folder per test, images written in each format, PNGs read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/image.h"
#include "sim/sim.h"

namespace viewer_test {

struct Outcome {
    int exitCode = -1;  // -1: did not exit normally (a crash)
    std::string out;
    std::string err;
};

// A fresh folder under the system's temporary folder, removed with its contents.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Runs $TESSERA_VIEW with these arguments in the folder `cwd`.
Outcome RunView(const std::vector<std::string>& args, const std::filesystem::path& cwd);

// A PNG as 8-bit RGB; fails the test (and returns an empty picture) when it cannot be read.
sim::Image ReadPng(const std::string& path);

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::string& path);
// The image's colours as an RGB PNG, and as a baseline JPEG at full quality.
std::vector<std::uint8_t> EncodePng(const host::Image& image);
std::vector<std::uint8_t> EncodeJpeg(const host::Image& image);

// The part of a picture inside (left, top)-(right, bottom), which must lie within it.
sim::Image Crop(const sim::Image& picture, int left, int top, int right, int bottom);

}  // namespace viewer_test
