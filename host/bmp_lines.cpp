/*
 * Converts one row at a time between buffers that the caller provides. A BitFields is built once
 * from the masks, which costs a lookup table for each field of up to 16 bits, and Convert then
 * only reads that state for every row. The masks must be unbroken runs, as ReadBmpHeader makes
 * sure, because a field is described by its lowest bit and its bit count alone.
 */
#include "host/bmp_lines.h"

#include <bit>

#include "host/composite.h"

namespace host::detail {

// Packs two pixels into each output byte, the left one in the high half: 0x1B holds 0, 1, 2, 3 and
// becomes 0x01, 0x23. The output takes (width + 1) / 2 bytes, and an odd width leaves the last low
// half 0.
void WidenTwoBits(const std::uint8_t* in, std::uint8_t* out, int width) {
    for (int x = 0; x < width; x += 2) {
        const unsigned a = (in[x / 4] >> (6 - 2 * (x % 4))) & 3;
        const unsigned b = x + 1 < width ? (in[x / 4] >> (4 - 2 * (x % 4))) & 3 : 0;
        out[x / 2] = static_cast<std::uint8_t>((a << 4) | b);
    }
}

// Needs a nonzero mask, which Convert tests first. The shift in the last line is reached only by
// fields wider than 16 bits, so it is positive.
std::uint8_t BitFields::Field::Scale(std::uint32_t pixel) const {
    const std::uint32_t v = (pixel & mask) >> shift;
    if (!eight.empty()) return eight[v];
    return static_cast<std::uint8_t>(v >> (width - 8));
}

namespace {

// A field value at 8 bits as display hardware widens it: a narrower value's
// bits repeated below it (5 bits: 16 is 132, the full value 255), a wider
// value's top 8 bits.
std::uint8_t Widen(std::uint32_t v, int width) {
    if (width >= 8) return static_cast<std::uint8_t>(v >> (width - 8));
    std::uint32_t out = 0;
    // For 5 bits the shifts are 3 and -2: 16 gives 128 | 4 = 132. One bit is repeated eight times,
    // giving 0 or 255.
    for (int shift = 8 - width; shift > -width; shift -= width) out |= shift >= 0 ? v << shift : v >> -shift;
    return static_cast<std::uint8_t>(out);
}

}  // namespace

BitFields::BitFields(const std::uint32_t (&masks)[4], int bits, std::uint32_t background)
    : bytes_(bits / 8),
      background_{background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF},
      plain_(bits == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF && masks[3] == 0) {
    for (int i = 0; i < 4; ++i) {
        Field& f = fields_[i];
        f.mask = masks[i];
        if (f.mask == 0) continue;
        f.shift = std::countr_zero(f.mask);
        // The mask 0x07E0 gives shift 5 and width 6, hence a table of 64 entries.
        f.width = std::popcount(f.mask);
        if (f.width <= 16)
            for (std::uint32_t v = 0; v < (1u << f.width); ++v) f.eight.push_back(Widen(v, f.width));
    }
}

void BitFields::Convert(const std::uint8_t* in, std::uint8_t* out, int width) const {
    // Gives what the general path would, since 8-bit fields keep their value; the fourth byte is
    // ignored.
    if (plain_) {
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
        return;
    }
    const bool alpha = fields_[3].mask != 0;
    for (int x = 0; x < width; ++x, in += bytes_, out += 3) {
        std::uint32_t pixel = in[0] | (std::uint32_t{in[1]} << 8);
        if (bytes_ == 4) pixel |= (std::uint32_t{in[2]} << 16) | (std::uint32_t{in[3]} << 24);
        // A field without a mask is 0.
        const std::uint8_t red = fields_[0].mask ? fields_[0].Scale(pixel) : 0;
        const std::uint8_t green = fields_[1].mask ? fields_[1].Scale(pixel) : 0;
        const std::uint8_t blue = fields_[2].mask ? fields_[2].Scale(pixel) : 0;
        if (!alpha) {
            out[0] = blue, out[1] = green, out[2] = red;
            continue;
        }
        const unsigned a = fields_[3].Scale(pixel);
        out[0] = Over(blue, background_[0], a);
        out[1] = Over(green, background_[1], a);
        out[2] = Over(red, background_[2], a);
    }
}

}  // namespace host::detail
