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
    const int rows = geometry.rows > 0 ? std::min(geometry.rows, height) : std::min(64, height);
    // The widest chunk whose padded row still fits: 65,532 bytes hold
    // 524,256 bits, e.g. 21,844 pixels at 24 bits.
    const int widest = static_cast<int>(std::min<std::uint32_t>(65535, kMaxChunkRowBytes * 8 / bitsPerPixel));
    const int cols = geometry.cols > 0 ? std::min(geometry.cols, widest) : std::min(width, widest);
    return {rows, cols};
}

}  // namespace

std::vector<ChunkPlace> CutIntoChunks(int width, int height, int bitsPerPixel, ChunkGeometry geometry) {
    std::vector<ChunkPlace> places;
    if (width <= 0 || height <= 0) return places;
    const auto [rows, cols] = SidesOf(width, height, bitsPerPixel, geometry);
    for (int y = 0; y < height; y += rows)
        for (int x = 0; x < width; x += cols)
            places.push_back(ChunkPlace{x, y, std::min(cols, width - x), std::min(rows, height - y)});
    return places;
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

void CopyChunk(const Image& image, const ChunkPlace& place, std::uint8_t* out) {
    const int bpp = image.bitsPerPixel;
    const std::size_t srcStride = static_cast<std::size_t>(image.Stride());
    const std::size_t dstStride = ChunkRowBytes(place.width, bpp);
    const std::size_t usedBits = static_cast<std::size_t>(place.width) * bpp;
    const std::size_t firstBit = static_cast<std::size_t>(place.x) * bpp;
    for (int r = 0; r < place.height; ++r) {
        // Both the image and the chunk keep the bottom row first.
        const std::uint8_t* src = image.bits.data() + static_cast<std::size_t>(place.y + r) * srcStride;
        std::uint8_t* dst = out + static_cast<std::size_t>(r) * dstStride;
        // Junk first; the pixels then leave only padding and spare bits junk.
        std::memset(dst, kJunk, dstStride);
        if (firstBit % 8 == 0) {
            std::memcpy(dst, src + firstBit / 8, usedBits / 8);
            for (std::size_t b = usedBits / 8 * 8; b < usedBits; b += bpp)
                PutBits(dst, b, bpp, GetBits(src, firstBit + b, bpp));
        } else {
            for (std::size_t b = 0; b < usedBits; b += bpp) PutBits(dst, b, bpp, GetBits(src, firstBit + b, bpp));
        }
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
