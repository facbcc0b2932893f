// The headers of a BMP file as the BMP reader needs them: checked against
// the file's length, with the colour table read and the bit fields found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/byte_source.h"
#include "platform/platform.h"

namespace host::detail {

// The compression values of the file format (BI_RGB and the others); the
// alpha variant of bit fields is read as bit fields with an alpha mask.
inline constexpr std::uint32_t kBmpRgb = 0;
inline constexpr std::uint32_t kBmpRle8 = 1;
inline constexpr std::uint32_t kBmpRle4 = 2;
inline constexpr std::uint32_t kBmpBitFields = 3;
inline constexpr std::uint32_t kBmpAlphaBitFields = 6;

struct BmpHeader {
    std::uint64_t pixelOffset = 0;
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;                     // the file's depth
    std::uint32_t compression = 0;    // kBmpRgb, kBmpRle8, kBmpRle4 or kBmpBitFields
    std::uint32_t masks[4] = {};      // red, green, blue, alpha at 16 and 32 bits (alpha 0: none)
    std::vector<RGBQUAD> table;       // the file's colour table below 16 bits
};

// Reads the headers from the start of the source up to the colour table's
// end; empty on success, else why the file is refused.
std::string ReadBmpHeader(ByteSource& source, BmpHeader& header);

// The depth a header's pixels are handed on at: 2 bits become 4, 16 and 32
// become 24; run-length images take one step more when their table leaves
// no room for the background's entry.
int BmpOutputBits(std::uint32_t compression, int bits, std::size_t colors);

}  // namespace host::detail
