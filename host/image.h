// Images as the host holds them after reading a file: a bottom-up DIB at 1,
// 4, 8 or 24 bits per pixel, rows padded to 4 bytes, with its colour table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/image_format.h"

namespace host {

struct Image : ImageShape {
    std::vector<std::uint8_t> bits;  // bottom row first, Stride() bytes a row

    // The pixel at column x of row y counted from the top: a palette index
    // below 24 bits, 0xRRGGBB at 24.
    std::uint32_t PixelAt(int x, int y) const;
    // Its colour, 0xRRGGBB, through the palette below 24 bits.
    std::uint32_t ColorAt(int x, int y) const;
};

// The outcome of reading a file: an image, or a message saying why not.
struct ReadResult {
    bool ok = false;
    Image image;
    std::string error;                  // "truncated pixel data", "not a BMP, PNG or JPEG file", ...
    std::vector<std::string> warnings;  // damage the image was kept despite (a run-length BMP that ends early)
};

// Reads a BMP, PNG or JPEG file, chosen by its signature. Never reads
// outside the file, whatever it holds. background (0xRRGGBB) is what
// transparency is composited over and what a run-length BMP's unset pixels
// show. The file is read a piece at a time, never held whole.
ReadResult ReadImageFile(const std::string& path, std::uint32_t background = 0xFFFFFF);
ReadResult ReadImage(std::span<const std::uint8_t> data, std::uint32_t background = 0xFFFFFF);
ReadResult ReadBmp(std::span<const std::uint8_t> data, std::uint32_t background = 0xFFFFFF);
ReadResult ReadPng(std::span<const std::uint8_t> data, std::uint32_t background);
ReadResult ReadJpeg(std::span<const std::uint8_t> data);

// Writes an image as a BMP (for tests and tools that need one on disk).
std::vector<std::uint8_t> EncodeBmp(const Image& image, bool topDown = false);

}  // namespace host
