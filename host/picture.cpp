/*
 * Flattens a host image into packed three-byte pixels, row after row without padding, asking
 * ColorAt for each one so that every depth takes the same path.
 */
#include "host/picture.h"

namespace host {

sim::Image PictureOf(const Image& image) {
    sim::Image picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t rgb = image.ColorAt(x, y);
            // High byte first: 0x102030 is stored as 0x10, 0x20, 0x30.
            picture.rgb.push_back(static_cast<std::uint8_t>(rgb >> 16));
            picture.rgb.push_back(static_cast<std::uint8_t>(rgb >> 8));
            picture.rgb.push_back(static_cast<std::uint8_t>(rgb));
        }
    }
    return picture;
}

}  // namespace host
