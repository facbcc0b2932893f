/*
 * Builds the image files that the host's readers are tested on and checks chunk blocks against an
 * image pixel by pixel. PNG and JPEG files come from libpng and libjpeg, written to memory. BMP
 * files are put together byte by byte from a BmpSpec, so a test can choose header sizes and fields
 * freely. EncodeRgbPng only turns an image into a PngSpec and leaves the writing to EncodePng.
 */
#include "test_images.h"

#include <gtest/gtest.h>
#include <png.h>
#include <cstdio>
#include <jpeglib.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace host_test {

namespace {
// The I/O pointer is the output vector given to png_set_write_fn. libpng calls this many times for
// one file, so the bytes are appended.
void PngWrite(png_structp png, png_bytep data, std::size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// There is nothing to flush, but a null callback would make libpng fall back on its own, which
// expects a FILE.
void PngFlush(png_structp) {}
// libpng does not allow its error callback to return, so this one leaves by an exception that
// carries the message.
[[noreturn]] void PngFail(png_structp, png_const_charp msg) { throw std::runtime_error(msg); }
}  // namespace

std::vector<std::uint8_t> EncodePng(const PngSpec& s) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, s.width, s.height, s.depth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> pal;
    for (std::uint32_t c : s.palette)
        pal.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                static_cast<png_byte>(c)});
    if (!pal.empty()) png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
    std::vector<png_byte> alpha(s.paletteAlpha.begin(), s.paletteAlpha.end());
    if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    png_color_16 grey{};
    grey.gray = static_cast<png_uint_16>(s.transparentGrey);
    // A negative transparentGrey means no transparent shade, and the value cast above is then not
    // used.
    if (s.transparentGrey >= 0) png_set_tRNS(png, info, nullptr, 0, &grey);
    // Writes the header chunks, so the palette and transparency must have been set by now.
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // The rows go in as they are, already packed to the spec's depth. libpng takes pointers that
    // are not const, hence the cast.
    for (const auto& r : s.rows) rows.push_back(const_cast<png_bytep>(r.data()));
    // Takes all rows at once because an interlaced image is written in several passes over them.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> EncodeRgbPng(const host::Image& image, bool interlaced) {
    PngSpec s;
    s.width = image.width;
    s.height = image.height;
    s.colorType = PNG_COLOR_TYPE_RGB;
    s.interlaced = interlaced;
    for (int y = 0; y < image.height; ++y) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t c = image.ColorAt(x, y);
            // PNG stores red first, the reverse of the byte order in a 24-bit chunk.
            row.insert(row.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c)});
        }
        s.rows.push_back(std::move(row));
    }
    return EncodePng(s);
}

std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                                     int quality, Inks inks) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one with malloc, and it stays the caller's to free.
    // Pointer and size are final only after jpeg_finish_compress, so the copy is made after that.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    // Changes to the colour space and marker must follow jpeg_set_defaults, which sets both. The
    // sampling factors come later still, since choosing a colour space resets them.
    if (components == 4 && inks == Inks::AdobeYcck) jpeg_set_colorspace(&c, JCS_YCCK);
    if (components == 4 && inks == Inks::NoMarker) c.write_Adobe_marker = FALSE;
    // Inks at full resolution each, so that flat blocks stay flat up to their edges.
    if (components == 4)
        for (int i = 0; i < 4; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    const int rowBytes = width * c.input_components;
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + c.next_scanline * rowBytes);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

// Writes the fields as the spec gives them and checks none against the pixels, so inconsistent
// files can be made too. Pixel rows must come already padded and in file order.
std::vector<std::uint8_t> EncodeBmp(const BmpSpec& s) {
    std::vector<std::uint8_t> out;
    // Writes the low bytes of v, lowest first, as BMP stores its numbers.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // The 12-byte header has 16-bit sides and palette entries of 3 bytes, without the fourth,
    // unused one.
    const bool core = s.headerSize == 12;
    const int entry = core ? 3 : 4;
    // Where the pixels start: a 40-byte header with two colours and no masks gives 14 + 40 + 8 =
    // 62.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + s.headerSize + 4 * s.maskCount +
                                                            entry * static_cast<int>(s.palette.size()));
    out.push_back('B');
    out.push_back('M');
    put(offset + static_cast<std::uint32_t>(s.pixels.size()), 4);
    put(0, 4);
    put(offset, 4);
    put(static_cast<std::uint32_t>(s.headerSize), 4);
    if (core) {
        put(static_cast<std::uint32_t>(s.width), 2);
        put(static_cast<std::uint32_t>(s.height), 2);
        put(1, 2);
        put(static_cast<std::uint32_t>(s.bits), 2);
    } else {
        put(static_cast<std::uint32_t>(s.width), 4);
        put(static_cast<std::uint32_t>(s.height), 4);
        put(1, 2);
        put(static_cast<std::uint32_t>(s.bits), 2);
        put(s.compression, 4);
        put(static_cast<std::uint32_t>(s.pixels.size()), 4);
        put(2835, 4);
        put(2835, 4);
        put(s.colorsUsed, 4);
        put(0, 4);
        // Masks and the rest of a longer header (colour space and so on, left zero).
        for (int i = 0; i < 4 && 40 + 4 * i < s.headerSize; ++i) put(s.masks[i], 4);
        while (static_cast<int>(out.size()) < 14 + s.headerSize) out.push_back(0);
        // These masks follow the header and are counted in the offset, unlike those above, which
        // are part of a longer header.
        for (int i = 0; i < s.maskCount; ++i) put(s.masks[i], 4);
    }
    for (std::uint32_t c : s.palette) {
        put(c & 0xFF, 1);
        put((c >> 8) & 0xFF, 1);
        put((c >> 16) & 0xFF, 1);
        if (!core) put(0, 1);
    }
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

void ExpectChunkHolds(const host::Image& img, const CHChunkInfo& c, const std::uint8_t* p, std::size_t size) {
    const int bpp = img.bitsPerPixel;
    // Chunk rows are padded to 4 bytes: 5 pixels at 4 bits are 20 bits and take 4 bytes.
    const std::size_t stride = ((c.wChunkWidth * bpp + 31) / 32) * 4;
    ASSERT_EQ(size, stride * c.wChunkHeight);
    for (int r = 0; r < c.wChunkHeight; ++r) {
        const std::uint8_t* row = p + r * stride;
        // Chunk rows count from the bottom and image rows from the top: in 7 rows, row 0 of a
        // chunk at y 3 is image row 7 - 1 - 3 = 3.
        const int imageY = img.height - 1 - (c.wChunkY + r);  // from the top
        for (int x = 0; x < c.wChunkWidth; ++x) {
            std::uint32_t v;
            // The leftmost pixel sits in the highest bits of its byte. Each chunk row starts on a
            // fresh byte, even when wChunkX falls inside a byte of the image.
            switch (bpp) {
            case 1: v = (row[x / 8] >> (7 - x % 8)) & 1; break;
            case 4: v = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
            case 8: v = row[x]; break;
            default: v = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
            }
            ASSERT_EQ(v, img.PixelAt(c.wChunkX + x, imageY)) << "chunk pixel (" << x << ", row " << r << ")";
        }
        // Padding must repeat 0xA5 bit by bit from where the pixels end. After 20 bits of pixels,
        // the low half of byte 2 must be 5 and byte 3 the whole 0xA5.
        for (std::size_t bit = static_cast<std::size_t>(c.wChunkWidth) * bpp; bit < stride * 8; ++bit)
            ASSERT_EQ((row[bit / 8] >> (7 - bit % 8)) & 1, (0xA5 >> (7 - bit % 8)) & 1) << "padding bit " << bit;
    }
}

// Reads from a heap block of exactly the file's size, so a read past the end leaves the
// allocation, where a memory checker can catch it. A vector may have spare capacity that would
// hide it. The block is freed on return, so the result must not point into it.
host::ReadResult ReadExactCopy(const std::vector<std::uint8_t>& file,
                               const std::function<host::ReadResult(std::span<const std::uint8_t>)>& read) {
    auto exact = std::make_unique<std::uint8_t[]>(file.size());
    // An empty vector may give a null data pointer, which memcpy must not be passed even for zero
    // bytes.
    if (!file.empty()) std::memcpy(exact.get(), file.data(), file.size());
    return read(std::span<const std::uint8_t>(exact.get(), file.size()));
}

}  // namespace host_test
