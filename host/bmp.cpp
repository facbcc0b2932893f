// BMP files: BI_RGB at 1, 4, 8 and 24 bits, bottom-up or top-down. Every
// field is checked against the file's length before it is used, so a
// malformed file gives a message and never a read past its end.
#include <cstring>
#include <new>

#include "host/image.h"
#include "host/image_limits.h"

namespace host {
namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;

std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

ReadResult Fail(std::string why) {
    ReadResult r;
    r.error = std::move(why);
    return r;
}

}  // namespace

ReadResult ReadBmp(std::span<const std::uint8_t> data) {
    const std::uint64_t size = data.size();
    if (size >= 2 && (data[0] != 'B' || data[1] != 'M')) return Fail("not a BMP file");
    if (size < kFileHeader + 4) return Fail("truncated BMP header");
    const std::uint8_t* p = data.data();
    const std::uint64_t pixelOffset = U32(p + 10);
    const std::uint64_t headerSize = U32(p + 14);
    if (headerSize < kInfoHeader) return Fail("unsupported BMP header of " + std::to_string(headerSize) + " bytes");
    if (kFileHeader + headerSize > size) return Fail("truncated BMP header");

    const std::uint8_t* h = p + kFileHeader;
    const std::int64_t width = static_cast<std::int32_t>(U32(h + 4));
    const std::int64_t rawHeight = static_cast<std::int32_t>(U32(h + 8));
    const int planes = U16(h + 12);
    const int bits = U16(h + 14);
    const std::uint32_t compression = U32(h + 16);
    const std::uint64_t colorsUsed = U32(h + 32);

    if (width <= 0 || rawHeight == 0) return Fail("BMP width and height must not be zero or negative");
    if (planes != 1) return Fail("BMP with " + std::to_string(planes) + " planes");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return Fail("unsupported BMP depth of " + std::to_string(bits) + " bits");
    if (compression != BI_RGB) return Fail("unsupported BMP compression " + std::to_string(compression));
    const bool topDown = rawHeight < 0;
    // Widened first: -INT32_MIN does not fit in 32 bits.
    const std::uint64_t height = static_cast<std::uint64_t>(topDown ? -rawHeight : rawHeight);
    if (std::string why = detail::CheckImageSize(static_cast<std::uint64_t>(width), height, bits); !why.empty())
        return Fail(why);

    // A 24-bit file may carry a table too (a hint for palette devices); it is skipped.
    const std::uint64_t maxColors = bits <= 8 ? (std::uint64_t{1} << bits) : 256;
    const std::uint64_t colors = colorsUsed ? colorsUsed : (bits <= 8 ? maxColors : 0);
    if (colors > maxColors)
        return Fail("BMP colour table of " + std::to_string(colors) + " entries is longer than " +
                    std::to_string(bits) + " bits allow");
    const std::uint64_t tableStart = kFileHeader + headerSize;
    const std::uint64_t tableEnd = tableStart + colors * 4;
    if (tableEnd > size) return Fail("truncated BMP colour table");
    if (pixelOffset < tableEnd) return Fail("BMP pixel data offset lies inside the headers");
    if (pixelOffset > size) return Fail("BMP pixel data offset lies outside the file");

    const std::uint64_t stride = detail::RowBytes(static_cast<std::uint64_t>(width), bits);
    if (stride * height > size - pixelOffset) return Fail("truncated BMP pixel data");

    ReadResult r;
    Image& img = r.image;
    img.width = static_cast<int>(width);
    img.height = static_cast<int>(height);
    img.bitsPerPixel = bits;
    if (bits <= 8) {
        img.palette.resize(colors);
        for (std::uint64_t i = 0; i < colors; ++i) {
            const std::uint8_t* q = p + tableStart + 4 * i;
            img.palette[i] = RGBQUAD{q[0], q[1], q[2], 0};
        }
    }
    // Up to 1 GiB: a refusal is a message, as in the other readers.
    try {
        img.bits.resize(stride * height);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory reading the BMP");
    }
    const std::uint8_t* src = p + pixelOffset;
    for (std::uint64_t row = 0; row < height; ++row) {
        // The image is kept bottom-up whatever the file's order.
        const std::uint64_t dst = topDown ? height - 1 - row : row;
        std::memcpy(img.bits.data() + dst * stride, src + row * stride, stride);
    }
    // The padding of each row is cleared, so that images compare by value.
    const std::uint64_t used = (static_cast<std::uint64_t>(width) * bits + 7) / 8;
    const int spare = static_cast<int>(used * 8 - static_cast<std::uint64_t>(width) * bits);
    for (std::uint64_t row = 0; row < height; ++row) {
        std::uint8_t* line = img.bits.data() + row * stride;
        if (spare) line[used - 1] &= static_cast<std::uint8_t>(0xFF << spare);
        std::memset(line + used, 0, stride - used);
    }
    r.ok = true;
    return r;
}

std::vector<std::uint8_t> EncodeBmp(const Image& image, bool topDown) {
    const std::uint32_t stride = static_cast<std::uint32_t>(image.Stride());
    const std::uint32_t colors = image.bitsPerPixel <= 8 ? static_cast<std::uint32_t>(image.palette.size()) : 0;
    const std::uint32_t offset = static_cast<std::uint32_t>(kFileHeader + kInfoHeader + 4 * colors);
    const std::uint32_t pixels = stride * static_cast<std::uint32_t>(image.height);

    std::vector<std::uint8_t> out;
    out.reserve(offset + pixels);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + pixels);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, kInfoHeader);
    Put32(out, static_cast<std::uint32_t>(image.width));
    Put32(out, static_cast<std::uint32_t>(topDown ? -image.height : image.height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(image.bitsPerPixel));
    Put32(out, BI_RGB);
    Put32(out, pixels);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, colors);
    Put32(out, 0);
    for (std::uint32_t i = 0; i < colors; ++i) {
        const RGBQUAD& q = image.palette[i];
        out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    }
    for (int row = 0; row < image.height; ++row) {
        const int src = topDown ? image.height - 1 - row : row;
        const std::uint8_t* line = image.bits.data() + static_cast<std::size_t>(src) * stride;
        out.insert(out.end(), line, line + stride);
    }
    return out;
}

}  // namespace host
