#include "tools/view/source.h"

#include <cstdint>

#include "tools/view/failure.h"
#include "tools/view/sample.h"

namespace view {
namespace {

// A geometry that cuts the image into more chunks than the host's 16-bit
// chunk count holds is refused before anything is made.
void CheckChunkCount(const Session& s, const host::ImageFormat& f) {
    const std::uint64_t chunks = host::ChunkCount(f.width, f.height, f.bitsPerPixel, s.geometry);
    if (chunks > 65535)
        BadUsage("--chunk-rows/--chunk-cols: chunks of " +
                 (s.geometry.rows > 0 ? std::to_string(s.geometry.rows) : std::string("the default")) + " rows" +
                 (s.geometry.cols > 0 ? " by " + std::to_string(s.geometry.cols) + " pixels" : "") + " cut " +
                 std::to_string(f.width) + " x " + std::to_string(f.height) + " into " + std::to_string(chunks) +
                 " chunks, more than a section holds (65535)");
}

[[noreturn]] void Unholdable(const Session& s) {
    Failed(s.imageName + ": the host library could not hold the image as a section");
}

void OpenSample(Session& s) {
    const host::Image sample = SampleImage();
    static_cast<host::ImageShape&>(s.format) = sample;
    CheckChunkCount(s, s.format);
    const bool stepwise = s.options.progressive || s.options.stepwise;
    s.section = host::AddSection(sample, s.geometry, stepwise ? host::Readiness::OneAtATime : host::Readiness::AllAtOnce);
    if (s.section.wSection == 0) Unholdable(s);
}

}  // namespace

std::string Named(const Session& s, const std::string& message) {
    return message.find(s.imageName) != std::string::npos ? message : s.imageName + ": " + message;
}

void OpenSource(Session& s) {
    const Options& o = s.options;
    if (o.image.empty()) return OpenSample(s);
    std::string error;
    auto source = host::FileSource(o.image, error);
    if (!source) Failed(Named(s, error));
    // PNG transparency (and a run-length BMP's unset pixels) show the window's own background.
    auto reader = host::OpenReader(std::move(source), o.background, error);
    if (!reader) Failed(Named(s, error));
    CheckChunkCount(s, reader->Format());
    host::SectionReader::Options how;
    how.geometry = s.geometry;
    how.readiness = o.stepwise ? host::Readiness::OneAtATime : host::Readiness::AsFilled;
    s.reader = host::SectionReader::Make(std::move(reader), how);
    if (!s.reader) Unholdable(s);
    s.section = s.reader->Section();
    s.format = s.reader->Format();
    s.clock.Mark(RunClock::kHeader);
    if (o.progressive) return;
    s.reader->ReadToEnd();
    if (!s.reader->Error().empty()) Failed(Named(s, s.reader->Error()));
    s.clock.Mark(RunClock::kRead);
}

}  // namespace view
