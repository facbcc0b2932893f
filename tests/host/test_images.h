// Encoders for the host's tests: the files a reader is tried on are written
// here, never taken from elsewhere (images come from tests/support).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "host/image.h"
#include "ingest/chunker.h"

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
// An image's colours as an RGB PNG.
std::vector<std::uint8_t> EncodeRgbPng(const host::Image& image, bool interlaced = false);

// How a four-component JPEG stores its inks: as libjpeg writes CMYK (with
// Adobe's marker, the samples as given), turned into YCCK, or without the marker.
enum class Inks { Adobe, AdobeYcck, NoMarker };

// A baseline JPEG of 8-bit samples, top row first: 1 a pixel (grey), 3
// (RGB) or 4 (CMYK).
std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                                     int quality = 95, Inks inks = Inks::Adobe);

// A BMP written field by field, for the kinds EncodeBmp does not write.
// pixels: the pixel data exactly as the file holds it (rows padded by the
// test, or run-length codes).
struct BmpSpec {
    int headerSize = 40;     // 12 (OS/2 1.x), 40, 52, 56, 108 (V4), 124 (V5)
    int width = 1;
    int height = 1;          // negative: top-down
    int bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t masks[4] = {};      // written in the header from 52 bytes on, else after it for bit fields
    int maskCount = 0;                // masks after a 40-byte header (3 or 4); 0 for none
    std::vector<std::uint32_t> palette;  // 0xRRGGBB, 3 bytes each with a 12-byte header, else 4
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint8_t> pixels;
};
std::vector<std::uint8_t> EncodeBmp(const BmpSpec& spec);

// A chunk's block (size bytes at p) against the image: every pixel, and
// every padding byte and spare bit the junk byte 0xA5's.
void ExpectChunkHolds(const host::Image& image, const CHChunkInfo& chunk, const std::uint8_t* p, std::size_t size);

// Runs a reader on a heap copy of exactly the file's length, so that
// AddressSanitizer reports any read past the end.
host::ReadResult ReadExactCopy(const std::vector<std::uint8_t>& file,
                               const std::function<host::ReadResult(std::span<const std::uint8_t>)>& read);

}  // namespace host_test
