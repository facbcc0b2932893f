// Turning a BMP file's rows into the lines the reader hands on: 2-bit
// indices widened to 4 bits, and 16- and 32-bit pixels, by their bit fields,
// into blue, green, red with any alpha composited over the background.
#pragma once

#include <cstdint>
#include <vector>

namespace host::detail {

void WidenTwoBits(const std::uint8_t* in, std::uint8_t* out, int width);

class BitFields {
public:
    // masks: red, green, blue, alpha (0: opaque); bits 16 or 32.
    BitFields(const std::uint32_t (&masks)[4], int bits, std::uint32_t background);
    void Convert(const std::uint8_t* in, std::uint8_t* out, int width) const;

private:
    struct Field {
        std::uint32_t mask = 0;
        int shift = 0;
        int width = 0;                   // bits
        std::vector<std::uint8_t> eight; // each value at 8 bits, for fields up to 16 bits wide
        std::uint8_t Scale(std::uint32_t pixel) const;
    };
    Field fields_[4];
    int bytes_;
    unsigned background_[3];  // blue, green, red
    bool plain_;              // 8-8-8 at bytes 0, 1 and 2 without alpha: copied
};

}  // namespace host::detail
