/*
 * Reads a BMP's headers, bit field masks and colour table in one forward pass over a ByteSource,
 * and refuses with a message what does not fit together. Lengths taken from the file are added up
 * in 64 bits and compared with the source's size. The colour count has to be settled before the
 * image size check, because BmpOutputBits derives the output depth from it. On success the source
 * stands just behind the table and pixelOffset is at or after that point, so the pixels are
 * reached by skipping forward. On refusal the header may be partly filled.
 */
#include "host/bmp_header.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "host/image_limits.h"

namespace host::detail {
namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kCoreHeader = 12;
constexpr std::size_t kInfoHeader = 40;
constexpr std::size_t kLongestHeader = 124;  // BITMAPV5HEADER

// Little-endian, put together byte by byte, so p needs no alignment and the host's byte order does
// not matter. The bytes are widened first because a promoted int could overflow when shifted by
// 24.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Shifts the run down to bit 0, where adding 1 clears an unbroken run: 0x7C00 becomes 0x1F, and
// 0x1F & 0x20 is 0, while 0x5 & 0x6 leaves 4. Zero is taken first because countr_zero would give
// 32, too wide a shift.
bool Contiguous(std::uint32_t mask) {
    if (mask == 0) return true;
    const std::uint32_t low = mask >> std::countr_zero(mask);
    return (low & (low + 1)) == 0;
}

std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// Which depths a compression allows; empty when this one does, else why not.
std::string CheckDepth(std::uint32_t compression, int bits) {
    switch (compression) {
    case kBmpRgb:
        if (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) return {};
        return "unsupported BMP depth of " + std::to_string(bits) + " bits";
    case kBmpRle8:
        return bits == 8 ? "" : "BMP run-length compression RLE8 with " + std::to_string(bits) + " bits, not 8";
    case kBmpRle4:
        return bits == 4 ? "" : "BMP run-length compression RLE4 with " + std::to_string(bits) + " bits, not 4";
    case kBmpBitFields:
    case kBmpAlphaBitFields:
        return bits == 16 || bits == 32 ? "" : "BMP bit fields with " + std::to_string(bits) + " bits, not 16 or 32";
    default: return "unsupported BMP compression " + std::to_string(compression);
    }
}

}  // namespace

// RLE8 with 200 colours stays at 8 bits and with 256 goes to 24; RLE4 goes from 4 bits to 8 once
// its table has 16.
int BmpOutputBits(std::uint32_t compression, int bits, std::size_t colors) {
    switch (compression) {
    case kBmpRle8: return colors < 256 ? 8 : 24;
    case kBmpRle4: return colors < 16 ? 4 : 8;
    case kBmpBitFields: return 24;
    default: return bits == 2 ? 4 : bits > 8 ? 24 : bits;
    }
}

std::string ReadBmpHeader(ByteSource& source, BmpHeader& header) {
    const std::uint64_t size = source.Size();
    std::uint8_t file[kFileHeader + 4];
    const std::size_t got = source.Read(file, sizeof file);
    // The signature is judged before the length, so a short file of another kind is not called a
    // truncated BMP.
    if (got >= 2 && (file[0] != 'B' || file[1] != 'M')) return "not a BMP file";
    if (got < sizeof file) return "truncated BMP header";
    header.pixelOffset = U32(file + 10);
    const std::uint64_t headerSize = U32(file + 14);
    // This also keeps kept - 4 below from wrapping, since the smallest size let through is 12.
    if (headerSize != kCoreHeader && headerSize < kInfoHeader)
        return "unsupported BMP header of " + std::to_string(headerSize) + " bytes";
    if (kFileHeader + headerSize > size) return "truncated BMP header";

    // Zeroed, so fields that a shorter header lacks read as 0. The 4 size bytes are already
    // consumed, hence the read to h + 4, which keeps the offsets those of the format.
    std::uint8_t h[kLongestHeader] = {};
    const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(headerSize, kLongestHeader));
    if (source.Read(h + 4, kept - 4) != kept - 4 || !source.Skip(headerSize - kept)) return "truncated BMP header";

    const bool core = headerSize == kCoreHeader;
    std::int64_t width = 0, rawHeight = 0;
    int planes = 0;
    std::uint64_t colorsUsed = 0;
    if (core) {
        // OS/2 1.x: unsigned 16-bit sides, always bottom-up, never compressed.
        width = U16(h + 4);
        rawHeight = U16(h + 6);
        planes = U16(h + 8);
        header.bits = U16(h + 10);
        header.compression = kBmpRgb;
        // Narrower than CheckDepth, which would also let 2, 16 and 32 bits through.
        if (header.bits != 1 && header.bits != 4 && header.bits != 8 && header.bits != 24)
            return "unsupported BMP depth of " + std::to_string(header.bits) + " bits";
    } else {
        // The cast to 32 signed bits brings out the sign: a negative height marks a top-down
        // image, a negative width is refused below.
        width = static_cast<std::int32_t>(U32(h + 4));
        rawHeight = static_cast<std::int32_t>(U32(h + 8));
        planes = U16(h + 12);
        header.bits = U16(h + 14);
        header.compression = U32(h + 16);
        colorsUsed = U32(h + 32);
    }
    if (width <= 0 || rawHeight == 0) return "BMP width and height must not be zero or negative";
    if (planes != 1) return "BMP with " + std::to_string(planes) + " planes";
    if (std::string why = CheckDepth(header.compression, header.bits); !why.empty()) return why;
    header.topDown = rawHeight < 0;
    // RleDecoder counts its lines from the bottom up.
    if (header.topDown && (header.compression == kBmpRle8 || header.compression == kBmpRle4))
        return "a top-down BMP cannot be run-length compressed";
    // Widened first: -INT32_MIN does not fit in 32 bits.
    const std::uint64_t height = static_cast<std::uint64_t>(header.topDown ? -rawHeight : rawHeight);

    // Bit fields: after a 40-byte header the masks follow it; longer headers hold them.
    std::uint64_t maskBytes = 0;
    if (header.compression == kBmpBitFields || header.compression == kBmpAlphaBitFields) {
        // A 52-byte header holds three masks and one of 56 bytes or more holds four; the alpha
        // variant has four in any case.
        const int count = header.compression == kBmpAlphaBitFields || headerSize >= 56 ? 4 : 3;
        std::uint8_t m[16] = {};
        if (headerSize >= 52) {
            // With a 52-byte header the last 4 bytes come from the zeroed part of h, which means
            // no alpha.
            std::memcpy(m, h + 40, 16);
        } else {
            maskBytes = 4 * static_cast<std::uint64_t>(count);
            if (kFileHeader + headerSize + maskBytes > size || source.Read(m, maskBytes) != maskBytes)
                return "truncated BMP header";
        }
        for (int i = 0; i < count; ++i) header.masks[i] = U32(m + 4 * i);
        // Masks that were not read are still 0 and pass.
        for (std::uint32_t mask : header.masks)
            if (!Contiguous(mask)) return "BMP bit field mask " + Hex(mask) + " is not one run of bits";
        // From here on both variants are one value; a nonzero masks[3] is what tells that there is
        // alpha.
        header.compression = kBmpBitFields;
    } else if (header.bits == 16) {
        header.masks[0] = 0x7C00, header.masks[1] = 0x03E0, header.masks[2] = 0x001F;  // 5-5-5
    } else if (header.bits == 32) {
        header.masks[0] = 0xFF0000, header.masks[1] = 0xFF00, header.masks[2] = 0xFF;  // the fourth byte unused
    }
    // The table of an image of 16 bits or more is only a hint for palette
    // devices: it is skipped, however long.
    std::uint64_t colors = 0;
    const std::uint64_t entry = core ? 3 : 4;
    if (header.bits <= 8) {
        const std::uint64_t most = std::uint64_t{1} << header.bits;
        // A count of 0 stands for the full table, such as 16 entries at 4 bits.
        colors = colorsUsed ? colorsUsed : most;
        if (colors > most)
            return "BMP colour table of " + std::to_string(colors) + " entries is longer than " +
                   std::to_string(header.bits) + " bits allow";
    }
    const std::uint64_t tableStart = kFileHeader + headerSize + maskBytes;
    // A table whose length is only implied by the depth (always so with a
    // core header) ends where the pixels begin, if that is sooner.
    if (colorsUsed == 0 && header.pixelOffset >= tableStart && header.pixelOffset < tableStart + colors * entry)
        colors = (header.pixelOffset - tableStart) / entry;
    if (std::string why = CheckImageSize(static_cast<std::uint64_t>(width), height,
                                         BmpOutputBits(header.compression, header.bits, colors));
        !why.empty())
        return why;
    // Narrowed only after CheckImageSize has accepted the 64-bit values.
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    const std::uint64_t tableEnd = tableStart + colors * entry;
    if (tableEnd > size) return "truncated BMP colour table";
    // Together with the next check this gives tableEnd <= pixelOffset <= size.
    if (header.pixelOffset < tableEnd) return "BMP pixel data offset lies inside the headers";
    if (header.pixelOffset > size) return "BMP pixel data offset lies outside the file";
    header.table.resize(colors);
    for (RGBQUAD& q : header.table) {
        std::uint8_t e[4] = {};
        // Entries are blue, green, red; the fourth byte, absent with a core header, is dropped and
        // stored as 0.
        if (source.Read(e, entry) != entry) return "truncated BMP colour table";
        q = RGBQUAD{e[0], e[1], e[2], 0};
    }
    return {};
}

}  // namespace host::detail
