// Choosing a reader by the file's signature, and the stepping common to all.
#include "host/reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace host {

// The reading ends for good on failure or at the last line: done_ is set, and later calls return
// false without decoding.
bool ImageReader::Read(RowSink& sink, int lines) {
    if (done_) return false;
    const int height = format_.height;
    // Comparing with the lines left, rather than adding first, keeps a huge `lines` from
    // overflowing. With height 100 and 64 done, 64 >= 36 gives target 100; lines = 0 still asks
    // for one line, so a loop over Read moves on.
    const int target = lines >= height - linesDone_ ? height : linesDone_ + std::max(lines, 1);
    bool ok = false;
    try {
        ok = Decode(sink, target);
    } catch (const std::bad_alloc&) {
        error_ = "out of memory while decoding";
    }
    if (!ok && error_.empty()) error_ = "the image could not be decoded";
    if (!ok || linesDone_ >= height) done_ = true;
    return !done_;
}

std::unique_ptr<ImageReader> OpenReader(std::unique_ptr<ByteSource> source, std::uint32_t background,
                                        std::string& error) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint8_t head[8] = {};
    const std::size_t n = source->Read(head, sizeof head);
    // The reader chosen below gets the source from its first byte, signature included.
    source->Rewind();
    if (n >= 2 && head[0] == 'B' && head[1] == 'M') return detail::OpenBmpReader(std::move(source), background, error);
    if (n >= sizeof kPng && std::memcmp(head, kPng, sizeof kPng) == 0)
        return detail::OpenPngReader(std::move(source), background, error);
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return detail::OpenJpegReader(std::move(source), error);
    error = "not a BMP, PNG or JPEG file";
    return nullptr;
}

namespace detail {

void PadPalette(ImageFormat& format) {
    // A 4-bit image ends with 16 entries; a longer table is cut to that. 24-bit formats are left
    // alone.
    if (format.bitsPerPixel <= 8) format.palette.resize(std::size_t{1} << format.bitsPerPixel, RGBQUAD{0, 0, 0, 0});
}

}  // namespace detail

}  // namespace host
