// The reference for the viewer's figures on large files: a plain decode of
// the same file by the library alone (libjpeg-turbo, libpng) into one buffer
// of the whole image, or for a BMP the reading of its bytes. Prints the
// milliseconds it took and the bytes of the result; built for Windows (and
// run under Wine), also the process's peak working set.
//
//   plain_decode jpeg|png|bytes FILE
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After <windows.h>.
#include <psapi.h>
#endif

namespace {

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "plain_decode: %s\n", why.c_str());
    std::exit(1);
}

std::size_t Jpeg(std::FILE* f) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c);
    const std::size_t row = static_cast<std::size_t>(c.output_width) * c.output_components;
    const std::size_t bytes = row * c.output_height;
    std::unique_ptr<std::uint8_t[]> image(new std::uint8_t[bytes]);
    while (c.output_scanline < c.output_height) {
        JSAMPROW line = image.get() + row * c.output_scanline;
        jpeg_read_scanlines(&c, &line, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    return bytes;
}

std::size_t Png(std::FILE* f) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) Die("libpng failed");
    png_init_io(png, f);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    png_read_update_info(png, info);
    const std::size_t row = png_get_rowbytes(png, info);
    const std::size_t height = png_get_image_height(png, info);
    std::unique_ptr<std::uint8_t[]> image(new std::uint8_t[row * height]);
    for (std::size_t y = 0; y < height; ++y) png_read_row(png, image.get() + row * y, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return row * height;
}

std::size_t Bytes(std::FILE* f) {
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[static_cast<std::size_t>(size)]);
    if (std::fread(data.get(), 1, static_cast<std::size_t>(size), f) != static_cast<std::size_t>(size))
        Die("short read");
    return static_cast<std::size_t>(size);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) Die("usage: plain_decode jpeg|png|bytes FILE");
    const auto start = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen(argv[2], "rb");
    if (!f) Die(std::string("cannot open ") + argv[2]);
    const std::string kind = argv[1];
    const std::size_t bytes = kind == "jpeg" ? Jpeg(f) : kind == "png" ? Png(f) : kind == "bytes" ? Bytes(f) : 0;
    if (bytes == 0) Die("unknown kind " + kind);
    std::fclose(f);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    std::printf("%.1f ms %zu bytes peak working set %zu bytes\n", ms, bytes,
                static_cast<std::size_t>(counters.PeakWorkingSetSize));
#else
    std::printf("%.1f ms %zu bytes\n", ms, bytes);
#endif
    return 0;
}
