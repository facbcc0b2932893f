// The host's image readers as the viewers reach them: the whole file into an
// image and that into a section (ReadImage, as winview reads), and the same
// file a band at a time
// straight into a section (OpenReader and SectionReader, as tessera-view
// reads). A reader must never read outside the file (AddressSanitizer
// watches the exact-size input); an image it accepts must be whole, since
// the section store and the engine take its sizes as they stand; and both
// readings must agree: the same refusal or the same pixels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "host/host_caller.h"
#include "host/image.h"
#include "host/read_section.h"
#include "host/reader.h"
#include "host/section.h"
#include "sim/sim.h"

namespace {

// A background that differs in each channel, so that compositing errors
// cannot cancel out.
constexpr std::uint32_t kBackground = 0x3366CC;
// Images larger than this are read band by band only, so that a run stays
// fast: both readings would hold the pixels twice, compared one by one.
constexpr std::uint64_t kComparedBytes = 1u << 20;
// Images larger than this are not read at all: a reader takes their memory
// (pixels, and a multi-scan JPEG's coefficients) before it finds the data
// missing, by design up to its limit of 1 GiB, and a run would spend its
// time clearing it.
constexpr std::uint64_t kReadBytes = 16u << 20;

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

std::string Shape(const host::ImageShape& image) {
    return std::to_string(image.width) + " x " + std::to_string(image.height) + " at " +
           std::to_string(image.bitsPerPixel) + " bits, " + std::to_string(image.palette.size()) + " colours";
}

void CheckWhole(const host::ReadResult& read) {
    const host::Image& image = read.image;
    if (!read.ok) {
        if (read.error.empty()) Finding("a refusal without a message");
        return;
    }
    const int bits = image.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) Finding("a depth the engine has not: " + Shape(image));
    if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535)
        Finding("a side outside 1 to 65535: " + Shape(image));
    if (image.bits.size() != static_cast<std::size_t>(image.Stride()) * static_cast<std::size_t>(image.height))
        Finding("pixel memory that is not its rows: " + Shape(image));
    if (image.palette.size() > (bits == 24 ? 0u : 1u << bits)) Finding("more colours than its depth: " + Shape(image));
}

// A pixel of a bottom-up block of rows `stride` bytes long, as Image::PixelAt
// gives it (x from the left, row counted from the block's bottom).
std::uint32_t BlockPixel(const std::uint8_t* block, std::size_t stride, int bits, int x, int row) {
    const std::uint8_t* line = block + static_cast<std::size_t>(row) * stride;
    switch (bits) {
    case 1: return (line[x / 8] >> (7 - x % 8)) & 1u;
    case 4: return (line[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu;
    case 8: return line[x];
    default: {
        const std::uint8_t* p = line + 3 * static_cast<std::size_t>(x);
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    }
}

// Every chunk of the section holds the whole image's pixels at its place.
void CheckSamePixels(host::SectionId id, const host::Image& image) {
    HOST_SCOPE();
    const CHSectionInfo& info = host::Info(id);
    if (info.wWidth != image.width || info.wHeight != image.height || info.wBitCount != image.bitsPerPixel)
        Finding("the band reading's section is not the whole image's shape: " + Shape(image));
    for (int i = 0; i < info.wChunkCount; ++i) {
        const CHChunkInfo place = host::ChunkInfo(id, i);
        const HGLOBAL block = CHGetChunk(id.wSection, static_cast<WORD>(i), id.hFilter);
        const auto* bits = block ? static_cast<const std::uint8_t*>(GlobalLock(block)) : nullptr;
        if (!bits) Finding("chunk " + std::to_string(i) + " of a whole reading cannot be had");
        const std::size_t stride = ((place.wChunkWidth * image.bitsPerPixel + 31u) / 32u) * 4u;
        for (int row = 0; row < place.wChunkHeight; ++row) {
            const int y = image.height - 1 - (place.wChunkY + row);  // from the top
            for (int x = 0; x < place.wChunkWidth; ++x)
                if (BlockPixel(bits, stride, image.bitsPerPixel, x, row) != image.PixelAt(place.wChunkX + x, y))
                    Finding("the band reading differs from the whole reading at (" +
                            std::to_string(place.wChunkX + x) + ", " + std::to_string(y) + "): " + Shape(image));
        }
        GlobalUnlock(block);
    }
}

// The geometry and readiness a host might choose, taken from the file's
// length so that each input keeps its own: bands split across the width,
// and chunks made ready as filled, one a read-ahead, or all at the end.
host::SectionReader::Options HowToRead(std::size_t size) {
    static constexpr host::Readiness kReadiness[] = {host::Readiness::AsFilled, host::Readiness::OneAtATime,
                                                     host::Readiness::AllAtOnce};
    host::SectionReader::Options how;
    how.geometry.rows = 1 + static_cast<int>(size % 37);
    how.geometry.cols = size % 5 == 0 ? 0 : 8 + static_cast<int>(size % 57);
    how.readiness = kReadiness[size % 3];
    return how;
}

void ReadInBands(std::span<const std::uint8_t> data, const host::ReadResult& whole, bool compared) {
    std::string error;
    auto reader = host::OpenReader(host::MemorySource(data), kBackground, error);
    if (!reader) {
        if (error.empty()) Finding("a band reader refused without a message");
        if (compared && whole.ok) Finding("the band reader refuses what the whole reading took: " + error);
        return;
    }
    const host::ImageFormat& format = reader->Format();
    const host::SectionReader::Options how = HowToRead(data.size());
    // The viewer refuses a geometry of more chunks than a section holds before reading.
    if (host::ChunkCount(format.width, format.height, format.bitsPerPixel, how.geometry) > 65535) return;
    auto section = host::SectionReader::Make(std::move(reader), how);
    if (!section) Finding("a section for the reader's image was refused: " + Shape(format));
    const host::SectionId id = section->Section();
    while (!section->Done()) {
        section->Step();
        const CHSectionInfo& info = host::Info(id);
        if (info.wChunksReady > info.wChunkCount) Finding("more chunks ready than the section has");
    }
    // One at a time, the chunks of a file read whole become ready by read-aheads.
    if (how.readiness == host::Readiness::OneAtATime)
        while (host::ReadAhead(id)) {
        }
    if (!host::Finished(id)) Finding("a reading that is over leaves its section unfinished");
    if (!compared) return;
    if (whole.ok != section->Error().empty())
        Finding("the two readings disagree: whole \"" + whole.error + "\", in bands \"" + section->Error() + "\"");
    if (whole.ok) CheckSamePixels(id, whole.image);
}

std::uint64_t PixelBytes(std::span<const std::uint8_t> data) {
    std::string error;
    auto reader = host::OpenReader(host::MemorySource(data), kBackground, error);
    if (!reader) return 0;
    const host::ImageFormat& f = reader->Format();
    return static_cast<std::uint64_t>(f.Stride()) * static_cast<std::uint64_t>(f.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const std::uint64_t bytes = PixelBytes(file);
    if (bytes > kReadBytes) return 0;
    sim::Reset();
    const bool compared = bytes <= kComparedBytes;
    host::ReadResult whole;
    if (compared) {
        whole = host::ReadImage(file, kBackground);
        CheckWhole(whole);
        // winview cuts the whole image into a section next.
        const host::Image& image = whole.image;
        if (whole.ok && host::ChunkCount(image.width, image.height, image.bitsPerPixel, {}) <= 65535 &&
            host::AddSection(image, {}, host::Readiness::AllAtOnce).wSection == 0)
            Finding("a whole image that the section store refused: " + Shape(image));
    }
    ReadInBands(file, whole, compared);
    host::RemoveAllSections();
    if (!sim::Misuse().empty()) Finding("misuse of the platform: " + sim::Misuse().front());
    // Nothing of the machine outlives the input, so that libFuzzer's leak
    // check does not take it for a leak.
    sim::Reset();
    return 0;
}
