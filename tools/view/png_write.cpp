#include "tools/view/png_write.h"

#include <png.h>

#include <cstring>

#include "tools/view/failure.h"

namespace view {

void WritePng(const std::string& path, const sim::Image& picture) {
    const auto expected = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3;
    if (picture.width <= 0 || picture.height <= 0 || picture.rgb.size() != expected)
        Failed(path + ": cannot write a picture of " + std::to_string(picture.width) + " x " +
               std::to_string(picture.height) + " pixels");
    // libpng's simplified interface reports errors in the record, never by longjmp.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), picture.width * 3, nullptr);
    const std::string reason = image.message;
    png_image_free(&image);
    if (!ok) Failed(path + ": cannot write the PNG: " + (reason.empty() ? "unknown error" : reason));
}

sim::Image PictureOf(const host::Image& image) {
    sim::Image picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t rgb = image.ColorAt(x, y);
            picture.rgb.push_back(static_cast<std::uint8_t>(rgb >> 16));
            picture.rgb.push_back(static_cast<std::uint8_t>(rgb >> 8));
            picture.rgb.push_back(static_cast<std::uint8_t>(rgb));
        }
    }
    return picture;
}

}  // namespace view
