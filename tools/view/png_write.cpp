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

}  // namespace view
