#include "tools/view/source.h"

#include <cstdint>

#include "tools/view/failure.h"
#include "tools/view/sample.h"

namespace view {

host::Image LoadImage(const Options& o) {
    if (o.image.empty()) return SampleImage();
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
    const std::uint64_t chunks = host::ChunkCount(s.image.width, s.image.height, s.image.bitsPerPixel, s.geometry);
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
