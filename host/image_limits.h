// Limits every image reader enforces before it allocates pixel memory, so
// that a file's header can never make the host ask for more than it can hold
// or for a size that wraps.
#pragma once

#include <cstdint>
#include <string>

namespace host::detail {

// The section records keep sizes in 16-bit fields.
inline constexpr std::uint64_t kMaxSide = 65535;
// More pixel memory than this is refused as unreasonable for one section.
inline constexpr std::uint64_t kMaxPixelBytes = std::uint64_t{1} << 30;

// A row's padded length in bytes, in 64 bits so that no header value wraps it.
inline std::uint64_t RowBytes(std::uint64_t width, int bitsPerPixel) {
    return ((width * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32) * 4;
}

// Empty when an image of this size may be read; otherwise why not.
inline std::string CheckImageSize(std::uint64_t width, std::uint64_t height, int bitsPerPixel) {
    if (width == 0 || height == 0) return "image has no pixels";
    if (width > kMaxSide || height > kMaxSide)
        return "image of " + std::to_string(width) + " x " + std::to_string(height) +
               " is larger than 65535 pixels on a side";
    if (RowBytes(width, bitsPerPixel) * height > kMaxPixelBytes)
        return "image of " + std::to_string(width) + " x " + std::to_string(height) +
               " needs more than 1 GiB of pixel memory";
    return {};
}

}  // namespace host::detail
