#include "tools/view/source.h"

#include <algorithm>
#include <filesystem>

#include "tools/view/failure.h"
#include "tools/view/sample.h"

namespace view {
namespace {

// How many chunks the host will cut the image into: bands of rows, each cut
// across the width where a row would be longer than a chunk row may be.
long long PlannedChunks(const host::Image& image, const host::ChunkGeometry& g) {
    constexpr long long kMaxChunkRowBytes = 65532;
    const long long widest = std::min<long long>(65535, kMaxChunkRowBytes * 8 / image.bitsPerPixel);
    const long long cols = std::min<long long>(g.cols > 0 ? g.cols : image.width, widest);
    const long long rows = std::min(g.rows, image.height);
    return ((image.height + rows - 1) / rows) * ((image.width + cols - 1) / cols);
}

}  // namespace

host::Image LoadImage(const Options& o) {
    if (o.image.empty()) return SampleImage();
    std::error_code ignored;
    if (std::filesystem::is_directory(o.image, ignored)) Failed(o.image + ": is a folder, not an image file");
    // PNG transparency is shown over the window's own background.
    host::ReadResult read;
    try {
        read = host::ReadImageFile(o.image, o.background);
    } catch (const std::exception& e) {
        Failed(o.image + ": cannot read the file: " + e.what());
    }
    if (!read.ok) Failed(read.error.find(o.image) != std::string::npos ? read.error : o.image + ": " + read.error);
    return std::move(read.image);
}

// The section of the image, refused when its chunks would not fit the
// host's 16-bit chunk count.
host::SectionId MakeSection(const Session& s, host::Readiness readiness) {
    const long long chunks = PlannedChunks(s.image, s.geometry);
    if (chunks > 65535)
        BadUsage("--chunk-rows/--chunk-cols: chunks of " + std::to_string(s.geometry.rows) + " rows" +
                 (s.geometry.cols > 0 ? " by " + std::to_string(s.geometry.cols) + " pixels" : "") + " cut " +
                 std::to_string(s.image.width) + " x " + std::to_string(s.image.height) + " into " +
                 std::to_string(chunks) + " chunks, more than a section holds (65535)");
    const host::SectionId id = host::AddSection(s.image, s.geometry, readiness);
    if (id.wSection == 0) Failed(s.imageName + ": the host library could not hold the image as a section");
    return id;
}

}  // namespace view
