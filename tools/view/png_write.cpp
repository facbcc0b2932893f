#include "tools/view/png_write.h"

#include <png.h>

#include <cstring>

#include "tools/view/failure.h"

#ifndef _WIN32
#include "sim/sim.h"
#endif

namespace view {

void WriteRgbPng(const std::string& path, int width, int height, const std::uint8_t* rgb, std::size_t size) {
    const auto expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (width <= 0 || height <= 0 || size != expected)
        Failed(path + ": cannot write a picture of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels");
    // libpng's simplified interface reports errors in the record, never by longjmp.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb, width * 3, nullptr);
    const std::string reason = image.message;
    png_image_free(&image);
    if (!ok) Failed(path + ": cannot write the PNG: " + (reason.empty() ? "unknown error" : reason));
}

#ifndef _WIN32
// The simulated platform's pictures exist only in the Linux build.
void WritePng(const std::string& path, const sim::Image& picture) {
    WriteRgbPng(path, picture.width, picture.height, picture.rgb.data(), picture.rgb.size());
}
#endif

}  // namespace view
