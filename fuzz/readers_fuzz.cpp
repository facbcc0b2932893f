// The host's image readers as the viewer reaches them: the file's bytes go
// to the reader its signature chooses, and an image read is cut into a
// section as the viewer does next. A reader must never read outside the file
// (AddressSanitizer watches the exact-size input), and an image it accepts
// must be whole, since the section store and the engine take its sizes as
// they stand.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "host/image.h"
#include "host/section.h"
#include "sim/sim.h"

namespace {

[[noreturn]] void Finding(const char* what, const host::Image& image) {
    std::fprintf(stderr, "finding: %s (%d x %d, %d bits, %zu colours, %zu bytes of pixels)\n", what, image.width,
                 image.height, image.bitsPerPixel, image.palette.size(), image.bits.size());
    std::abort();
}

void CheckWhole(const host::ReadResult& read) {
    const host::Image& image = read.image;
    if (!read.ok) {
        if (read.error.empty()) Finding("a refusal without a message", image);
        return;
    }
    const int bits = image.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) Finding("a depth the engine has not", image);
    if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535)
        Finding("a side outside 1 to 65535", image);
    if (image.bits.size() != static_cast<std::size_t>(image.Stride()) * static_cast<std::size_t>(image.height))
        Finding("pixel memory that is not its rows", image);
    if (image.palette.size() > (bits == 24 ? 0u : 1u << bits)) Finding("more colours than its depth", image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A background that differs in each channel, so that compositing errors
    // cannot cancel out.
    const host::ReadResult read = host::ReadImage(std::span<const std::uint8_t>(data, size), 0x3366CC);
    CheckWhole(read);
    if (read.ok && host::ChunkCount(read.image.width, read.image.height, read.image.bitsPerPixel, {}) <= 65535) {
        sim::Reset();
        const host::SectionId id = host::AddSection(read.image, {}, host::Readiness::AllAtOnce);
        if (id.wSection == 0) Finding("a whole image that the section store refused", read.image);
        host::RemoveAllSections();
        if (!sim::Misuse().empty()) Finding(sim::Misuse().front().c_str(), read.image);
    }
    return 0;
}
