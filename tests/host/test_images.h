// Encoders for the host's tests: the files a reader is tried on are written
// here, never taken from elsewhere (images come from tests/support).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "host/image.h"

namespace host_test {

// A PNG written by libpng. rows: top row first, in PNG's own packing
// (samples of `depth` bits, big-endian at 16).
struct PngSpec {
    int width = 1;
    int height = 1;
    int colorType = 0;  // PNG_COLOR_TYPE_*
    int depth = 8;
    bool interlaced = false;
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint8_t> paletteAlpha;  // tRNS of a palette image
    int transparentGrey = -1;                // tRNS of a grey image: this level; -1: none
};
std::vector<std::uint8_t> EncodePng(const PngSpec& spec);

// A baseline JPEG of 8-bit samples, top row first: 1 a pixel (grey), 3
// (RGB) or 4 (CMYK).
std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                                     int quality = 95);

// Runs a reader on a heap copy of exactly the file's length, so that
// AddressSanitizer reports any read past the end.
host::ReadResult ReadExactCopy(const std::vector<std::uint8_t>& file,
                               const std::function<host::ReadResult(std::span<const std::uint8_t>)>& read);

}  // namespace host_test
