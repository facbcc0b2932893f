// Compositing a colour channel over the background, shared by the readers
// that meet transparency (PNG alpha and tRNS, BMP alpha bit fields).
#pragma once

#include <cstdint>

namespace host::detail {

// c over bg at alpha (0 transparent to 255 opaque), rounded.
inline std::uint8_t Over(unsigned c, unsigned bg, unsigned alpha) {
    return static_cast<std::uint8_t>((c * alpha + bg * (255 - alpha) + 127) / 255);
}

}  // namespace host::detail
