// How a section's image is cut into chunks, and the bytes of one chunk.
#include <algorithm>
#include <cstring>

#include "host/section_store.h"

namespace host::detail {

namespace {

struct ChunkSides {
    int rows = 0;  // scan lines of a full band
    int cols = 0;  // pixels of a full chunk across
};

// The chunk sides a geometry gives an image (both sides at least 1).
ChunkSides SidesOf(int width, int height, int bitsPerPixel, ChunkGeometry geometry) {
    // The widest chunk whose padded row still fits: 65,532 bytes hold
    // 524,256 bits, e.g. 21,844 pixels at 24 bits.
    const int widest = static_cast<int>(std::min<std::uint32_t>(65535, kMaxChunkRowBytes * 8 / bitsPerPixel));
    const int cols = geometry.cols > 0 ? std::min(geometry.cols, widest) : std::min(width, widest);
    // By default 64 rows, fewer where rows are long: the engine holds eight
    // tiles' bitmaps, so a chunk's size is what a view costs beyond the image.
    const int rows = geometry.rows > 0
                         ? geometry.rows
                         : static_cast<int>(std::clamp<std::size_t>(kAutoChunkBytes / ChunkRowBytes(cols, bitsPerPixel), 1, 64));
    return {std::min(rows, height), cols};
}

}  // namespace

std::vector<ChunkPlace> CutIntoChunks(int width, int height, int bitsPerPixel, ChunkGeometry geometry,
                                      BandOrder order) {
    std::vector<ChunkPlace> places;
    if (width <= 0 || height <= 0) return places;
    const auto [rows, cols] = SidesOf(width, height, bitsPerPixel, geometry);
    // line counts the bands' lines in reading order; y is where a band lies counted from the bottom.
    for (int line = 0; line < height; line += rows) {
        const int lines = std::min(rows, height - line);
        const int y = order == BandOrder::BottomFirst ? line : height - line - lines;
        for (int x = 0; x < width; x += cols) places.push_back(ChunkPlace{x, y, std::min(cols, width - x), lines});
    }
    return places;
}

std::vector<Band> BandsOf(const std::vector<ChunkPlace>& places, BandOrder order, int height) {
    std::vector<Band> bands;
    for (int i = 0; i < static_cast<int>(places.size()); ++i) {
        const ChunkPlace& p = places[i];
        if (!bands.empty() && places[bands.back().firstChunk].y == p.y) {
            ++bands.back().chunks;
            continue;
        }
        const int firstLine = order == BandOrder::BottomFirst ? p.y : height - p.y - p.height;
        bands.push_back(Band{i, 1, firstLine, p.height});
    }
    return bands;
}

namespace {

unsigned GetBits(const std::uint8_t* row, std::size_t bit, int n) {
    return (row[bit / 8] >> (8 - n - bit % 8)) & ((1u << n) - 1);
}

void PutBits(std::uint8_t* row, std::size_t bit, int n, unsigned v) {
    const int shift = 8 - n - static_cast<int>(bit % 8);
    const unsigned mask = ((1u << n) - 1) << shift;
    row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~mask) | (v << shift));
}

}  // namespace

void CopyChunkRow(const std::uint8_t* src, const ChunkPlace& place, int bpp, std::uint8_t* dst) {
    const std::size_t usedBits = static_cast<std::size_t>(place.width) * bpp;
    const std::size_t firstBit = static_cast<std::size_t>(place.x) * bpp;
    // Junk first; the pixels then leave only padding and spare bits junk.
    std::memset(dst, kJunk, ChunkRowBytes(place.width, bpp));
    if (firstBit % 8 == 0) {
        std::memcpy(dst, src + firstBit / 8, usedBits / 8);
        for (std::size_t b = usedBits / 8 * 8; b < usedBits; b += bpp)
            PutBits(dst, b, bpp, GetBits(src, firstBit + b, bpp));
    } else {
        for (std::size_t b = 0; b < usedBits; b += bpp) PutBits(dst, b, bpp, GetBits(src, firstBit + b, bpp));
    }
}

void GatherChunkRow(const std::uint8_t* row, const ChunkPlace& place, int bpp, std::uint8_t* image) {
    const std::size_t usedBits = static_cast<std::size_t>(place.width) * bpp;
    const std::size_t firstBit = static_cast<std::size_t>(place.x) * bpp;
    if (firstBit % 8 == 0 && usedBits % 8 == 0) {
        std::memcpy(image + firstBit / 8, row, usedBits / 8);
        return;
    }
    for (std::size_t b = 0; b < usedBits; b += bpp) PutBits(image, firstBit + b, bpp, GetBits(row, b, bpp));
}

void JunkPadding(std::uint8_t* row, int width, int bpp) {
    const std::size_t usedBits = static_cast<std::size_t>(width) * bpp;
    const std::size_t used = (usedBits + 7) / 8;
    if (const int spare = static_cast<int>(used * 8 - usedBits)) {
        const auto low = static_cast<std::uint8_t>((1u << spare) - 1);
        row[used - 1] = static_cast<std::uint8_t>((row[used - 1] & ~low) | (kJunk & low));
    }
    std::memset(row + used, kJunk, ChunkRowBytes(width, bpp) - used);
}

void CopyChunk(const Image& image, const ChunkPlace& place, std::uint8_t* out) {
    const int bpp = image.bitsPerPixel;
    const std::size_t srcStride = static_cast<std::size_t>(image.Stride());
    const std::size_t dstStride = ChunkRowBytes(place.width, bpp);
    for (int r = 0; r < place.height; ++r) {
        // Both the image and the chunk keep the bottom row first.
        const std::uint8_t* src = image.bits.data() + static_cast<std::size_t>(place.y + r) * srcStride;
        CopyChunkRow(src, place, bpp, out + static_cast<std::size_t>(r) * dstStride);
    }
}

}  // namespace host::detail

namespace host {

std::uint64_t ChunkCount(int width, int height, int bitsPerPixel, ChunkGeometry geometry) {
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0) return 0;
    const auto [rows, cols] = detail::SidesOf(width, height, bitsPerPixel, geometry);
    const std::uint64_t bands = (static_cast<std::uint64_t>(height) + rows - 1) / rows;
    return bands * ((static_cast<std::uint64_t>(width) + cols - 1) / cols);
}

}  // namespace host
