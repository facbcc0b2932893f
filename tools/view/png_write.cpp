/*
 * Checks a packed RGB buffer against its dimensions, then streams it row by row through libpng
 * into a file. One Writer carries the file, the libpng structs and the error text, and its
 * destructor releases them however the write ends. libpng reports errors by jumping back into
 * Write, which returns false, and only then does WriteRgbPng throw, so no exception passes through
 * libpng's frames.
 */
#include "tools/view/png_write.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "tools/view/failure.h"

#ifndef _WIN32
#include "sim/sim.h"
#endif

namespace view {
namespace {

struct Writer {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[256] = "unknown error";

    // libpng's structs go before the file they write to; either may be null after a partial setup.
    ~Writer() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file) std::fclose(file);
    }
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* w = static_cast<Writer*>(png_get_error_ptr(png));
    // Copied before the jump and cut to 255 characters, since libpng's text may not outlive it.
    std::snprintf(w->message, sizeof w->message, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Everything that may end in libpng's longjmp; the frame holds nothing to destroy.
bool Write(Writer& w, int width, int height, const std::uint8_t* rgb) {
    // Must precede the other libpng calls here: an error in them returns to this point with 1.
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_init_io(w.png, w.file);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A window's picture is written once and read once: speed before size.
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(w.png, 1);
    // Sub turns a run of one colour into zero bytes, which run-length matching packs cheaply.
    png_set_compression_strategy(w.png, Z_RLE);
    png_write_info(w.png, w.info);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        png_write_row(w.png, const_cast<png_bytep>(rgb + stride * static_cast<std::size_t>(y)));
    png_write_end(w.png, w.info);
    // Flushing brings out a full disk here, while it can still be reported; the destructor ignores
    // fclose's result.
    if (std::fflush(w.file) == 0 && !std::ferror(w.file)) return true;
    std::snprintf(w.message, sizeof w.message, "%s", std::strerror(errno));
    return false;
}

}  // namespace

void WriteRgbPng(const std::string& path, int width, int height, const std::uint8_t* rgb, std::size_t size) {
    const auto expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    // 640 x 480 needs exactly 921600 bytes. A negative side wraps in the product, but the sign
    // tests reject it first.
    if (width <= 0 || height <= 0 || size != expected)
        Failed(path + ": cannot write a picture of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels");
    Writer w;
    w.file = std::fopen(path.c_str(), "wb");
    if (!w.file) Failed(path + ": cannot write the PNG: " + std::strerror(errno));
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, OnError, OnWarning);
    if (w.png) w.info = png_create_info_struct(w.png);
    if (!w.png || !w.info) Failed(path + ": cannot write the PNG: out of memory");
    if (!Write(w, width, height, rgb)) Failed(path + ": cannot write the PNG: " + w.message);
}

#ifndef _WIN32
// The simulated platform's pictures exist only in the Linux build.
void WritePng(const std::string& path, const sim::Image& picture) {
    WriteRgbPng(path, picture.width, picture.height, picture.rgb.data(), picture.rgb.size());
}
#endif

}  // namespace view
