#include "tools/view/reading.h"

#include "tools/view/failure.h"
#include "tools/view/sample.h"

namespace view {
namespace {

// A geometry that cuts the image into more chunks than the host's 16-bit
// chunk count holds is refused before anything is made.
void CheckChunkCount(const host::ImageShape& f, host::ChunkGeometry g) {
    const std::uint64_t chunks = host::ChunkCount(f.width, f.height, f.bitsPerPixel, g);
    if (chunks > 65535)
        BadUsage("--chunk-rows/--chunk-cols: chunks of " +
                 (g.rows > 0 ? std::to_string(g.rows) : std::string("the default")) + " rows" +
                 (g.cols > 0 ? " by " + std::to_string(g.cols) + " pixels" : "") + " cut " + std::to_string(f.width) +
                 " x " + std::to_string(f.height) + " into " + std::to_string(chunks) +
                 " chunks, more than a section holds (65535)");
}

[[noreturn]] void Unholdable(const std::string& name) {
    Failed(name + ": the host library could not hold the image as a section");
}

// The sample has no file to read: --progressive and --stepwise make its
// chunks ready one a read-ahead.
Shown OpenSample(const Options& o, host::ChunkGeometry geometry) {
    const host::Image sample = SampleImage();
    CheckChunkCount(sample, geometry);
    Shown shown{"(sample)", {}, {}, nullptr};
    static_cast<host::ImageShape&>(shown.format) = sample;
    const bool stepwise = o.progressive || o.stepwise;
    shown.section =
        host::AddSection(sample, geometry, stepwise ? host::Readiness::OneAtATime : host::Readiness::AllAtOnce);
    if (shown.section.wSection == 0) Unholdable(shown.name);
    return shown;
}

}  // namespace

std::string NamedAfter(const std::string& name, const std::string& message) {
    return message.find(name) != std::string::npos ? message : name + ": " + message;
}

std::unique_ptr<host::SectionReader> OpenReading(const std::string& path, std::uint32_t background,
                                                 host::ChunkGeometry geometry, host::Readiness readiness) {
    std::string error;
    auto source = host::FileSource(path, error);
    if (!source) Failed(NamedAfter(path, error));
    // PNG transparency (and a run-length BMP's unset pixels) show the window's own background.
    auto reader = host::OpenReader(std::move(source), background, error);
    if (!reader) Failed(NamedAfter(path, error));
    CheckChunkCount(reader->Format(), geometry);
    auto reading = host::SectionReader::Make(std::move(reader), {geometry, readiness});
    if (!reading) Unholdable(path);
    return reading;
}

Shown OpenShown(const Options& o, host::ChunkGeometry geometry, RunClock& clock) {
    if (o.image.empty()) return OpenSample(o, geometry);
    // --stepwise: read whole, then ready one a read-ahead; otherwise each chunk is ready once read.
    Shown shown{o.image, {}, {}, nullptr};
    shown.reader = OpenReading(o.image, o.background, geometry,
                               o.stepwise ? host::Readiness::OneAtATime : host::Readiness::AsFilled);
    shown.section = shown.reader->Section();
    shown.format = shown.reader->Format();
    clock.Mark(RunClock::kHeader);
    if (o.progressive) return shown;
    shown.reader->ReadToEnd();
    if (!shown.reader->Error().empty()) {
        const std::string why = NamedAfter(shown.name, shown.reader->Error());
        host::RemoveSection(shown.section);
        Failed(why);
    }
    clock.Mark(RunClock::kRead);
    return shown;
}

}  // namespace view
