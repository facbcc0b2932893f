// The host's image value, and reading a whole file into one.
#include "host/image.h"

#include <climits>
#include <cstring>
#include <new>

#include "host/reader.h"

namespace host {

// y counts from the top while the rows lie bottom-up, so y 0 is the last row in memory. Below 24
// bits the result is a palette index, at 24 bits the colour as 0xRRGGBB. Neither x nor y is
// checked.
std::uint32_t Image::PixelAt(int x, int y) const {
    const std::uint8_t* row = bits.data() + static_cast<std::size_t>(height - 1 - y) * Stride();
    switch (bitsPerPixel) {
    // The leftmost pixel is the highest bit: x 10 is bit 5 of byte 1.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    case 8: return row[x];
    default: {
        const std::uint8_t* p = row + 3 * x;  // blue, green, red
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    }
}

std::uint32_t Image::ColorAt(int x, int y) const {
    std::uint32_t v = PixelAt(x, y);
    if (bitsPerPixel == 24) return v;
    // An index past the colour table shows black rather than reading past it.
    if (v >= palette.size()) return 0;
    const RGBQUAD& q = palette[v];
    return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

namespace {

// Lines into the image's bottom-up rows; padding and spare bits cleared, so
// that images compare by value.
class ImageSink final : public RowSink {
public:
    // The image is held by reference, and its bits must already have their full size, since the
    // lines handed out point straight into them.
    ImageSink(Image& image, bool topDown) : image_(image), topDown_(topDown) {}

    std::uint8_t* Line(int line, bool) override { return Row(line); }
    // Successive lines of a top-down image go down in memory, so several of them form no block
    // that runs upwards; null says so.
    std::uint8_t* Lines(int line, int count) override { return topDown_ && count > 1 ? nullptr : Row(line); }
    // The pixels are already in place, and only the rest of each row is cleared. One bit at width
    // 10 uses 2 bytes with 6 spare bits, so the second byte is masked with 0xC0 and the bytes
    // after it become 0.
    void Store(int first, int count) override {
        const std::size_t stride = static_cast<std::size_t>(image_.Stride());
        const std::size_t usedBits = static_cast<std::size_t>(image_.width) * image_.bitsPerPixel;
        const std::size_t used = (usedBits + 7) / 8;
        const int spare = static_cast<int>(used * 8 - usedBits);
        for (int line = first; line < first + count; ++line) {
            std::uint8_t* row = Row(line);
            if (spare) row[used - 1] &= static_cast<std::uint8_t>(0xFF << spare);
            std::memset(row + used, 0, stride - used);
        }
    }
    void Complete(int) override {}

private:
    std::uint8_t* Row(int line) {
        const int row = topDown_ ? image_.height - 1 - line : line;
        return image_.bits.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(image_.Stride());
    }

    Image& image_;
    bool topDown_;
};

ReadResult Failure(std::string why) {
    ReadResult r;
    r.error = std::move(why);
    return r;
}

// Takes the reader over, so it and its source are gone on return. A null reader means that opening
// failed and error holds the reason.
ReadResult ReadWhole(std::unique_ptr<ImageReader> reader, const std::string& error) {
    if (!reader) return Failure(error);
    ReadResult r;
    const ImageFormat& f = reader->Format();
    static_cast<ImageShape&>(r.image) = f;
    // Up to 1 GiB: a refusal is a message.
    try {
        r.image.bits.assign(static_cast<std::size_t>(f.Stride()) * static_cast<std::size_t>(f.height), 0);
    } catch (const std::bad_alloc&) {
        return Failure("out of memory for the image's pixels");
    }
    ImageSink sink(r.image, f.topDown);
    while (reader->Read(sink, INT_MAX)) {
    }
    // The loop ends alike on completion and on failure, so the error text decides. A failure
    // returns a fresh result without the lines already decoded.
    if (!reader->Error().empty()) return Failure(reader->Error());
    r.ok = true;
    r.warnings = reader->Warnings();
    return r;
}

// The source only borrows data, but the reader does not outlive this call, so neither must data.
ReadResult ReadWith(std::span<const std::uint8_t> data,
                    std::unique_ptr<ImageReader> (*open)(std::unique_ptr<ByteSource>, std::uint32_t, std::string&),
                    std::uint32_t background) {
    std::string error;
    auto reader = open(MemorySource(data), background, error);
    return ReadWhole(std::move(reader), error);
}

}  // namespace

ReadResult ReadImage(std::span<const std::uint8_t> data, std::uint32_t background) {
    return ReadWith(data, OpenReader, background);
}

ReadResult ReadBmp(std::span<const std::uint8_t> data, std::uint32_t background) {
    return ReadWith(data, detail::OpenBmpReader, background);
}

ReadResult ReadPng(std::span<const std::uint8_t> data, std::uint32_t background) {
    return ReadWith(data, detail::OpenPngReader, background);
}

// Opened directly, because OpenJpegReader takes no background and so does not fit ReadWith.
ReadResult ReadJpeg(std::span<const std::uint8_t> data) {
    std::string error;
    auto reader = detail::OpenJpegReader(MemorySource(data), error);
    return ReadWhole(std::move(reader), error);
}

ReadResult ReadImageFile(const std::string& path, std::uint32_t background) {
    std::string error;
    auto source = FileSource(path, error);
    if (!source) return Failure(error);
    // ReadWhole takes error by reference, so it sees the text OpenReader writes whichever argument
    // is evaluated first.
    return ReadWhole(OpenReader(std::move(source), background, error), error);
}

}  // namespace host
