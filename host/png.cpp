// PNG files through libpng. Palette and grey images keep a colour table
// (2-bit ones widened to 4 bits, since the engine has no 2-bit depth); colour
// becomes 24 bits; alpha and tRNS are composited over the caller's background
// colour, grey with alpha included (it then becomes 24 bits, because a
// coloured background leaves no grey). 16-bit channels keep their high byte.
//
// libpng reports errors by calling back and jumping out with longjmp. The
// jump lands in Decode(), whose frame holds nothing that needs destroying;
// everything it fills lives in the caller's Context, which is released there.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "host/image.h"
#include "host/image_limits.h"

namespace host {
namespace {

enum class Layout {
    Packed,  // palette or grey below 16 bits: libpng's packed rows, as deep as the image
    Grey8,   // 16-bit grey cut to 8 bits
    Rgb,     // 8-bit red, green, blue
    Rgba,    // 8-bit red, green, blue, alpha (grey with alpha is widened to it)
};

struct Context {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::uint32_t background = 0;
    char message[256] = {};
    Image image;
    Layout layout = Layout::Packed;
    int sourceDepth = 8;
    std::vector<std::uint8_t> decoded;  // the whole image (interlaced) or one row

    ~Context() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void OnRead(png_structp png, png_bytep out, std::size_t n) {
    auto* c = static_cast<Context*>(png_get_io_ptr(png));
    if (n > c->data.size() - c->pos) png_error(png, "truncated data");
    std::memcpy(out, c->data.data() + c->pos, n);
    c->pos += n;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* c = static_cast<Context*>(png_get_error_ptr(png));
    std::snprintf(c->message, sizeof c->message, "corrupt PNG: %s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

RGBQUAD Quad(std::uint32_t rgb) {
    return RGBQUAD{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
}

std::uint8_t Over(unsigned c, unsigned bg, unsigned alpha) {
    return static_cast<std::uint8_t>((c * alpha + bg * (255 - alpha) + 127) / 255);
}

// One decoded row (top-down index y) into the image's bottom-up rows.
void ConvertRow(Context& c, const std::uint8_t* src, int y) {
    Image& img = c.image;
    const std::size_t stride = static_cast<std::size_t>(img.Stride());
    std::uint8_t* dst = img.bits.data() + static_cast<std::size_t>(img.height - 1 - y) * stride;
    const int w = img.width;
    switch (c.layout) {
    case Layout::Packed:
        if (c.sourceDepth == 2) {
            for (int x = 0; x < w; ++x) {
                const unsigned v = (src[x / 4] >> (6 - 2 * (x % 4))) & 3;
                dst[x / 2] |= static_cast<std::uint8_t>(v << (x % 2 ? 0 : 4));
            }
        } else {
            const std::size_t used = (static_cast<std::size_t>(w) * c.sourceDepth + 7) / 8;
            std::memcpy(dst, src, used);
            // libpng leaves the unused low bits of the last byte as the file had them.
            if (const int spare = static_cast<int>(used * 8 - static_cast<std::size_t>(w) * c.sourceDepth))
                dst[used - 1] &= static_cast<std::uint8_t>(0xFF << spare);
        }
        break;
    case Layout::Grey8: std::memcpy(dst, src, static_cast<std::size_t>(w)); break;
    case Layout::Rgb:
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
        break;
    case Layout::Rgba: {
        const unsigned r = (c.background >> 16) & 0xFF, g = (c.background >> 8) & 0xFF, b = c.background & 0xFF;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* s = src + 4 * x;
            dst[3 * x] = Over(s[2], b, s[3]);
            dst[3 * x + 1] = Over(s[1], g, s[3]);
            dst[3 * x + 2] = Over(s[0], r, s[3]);
        }
        break;
    }
    }
}

// Chooses libpng's transforms and the image's depth and colour table.
// Returns an error, or empty.
std::string Prepare(Context& c, png_uint_32 width, png_uint_32 height) {
    png_structp png = c.png;
    png_infop info = c.info;
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    Image& img = c.image;
    c.sourceDepth = depth;

    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        if (!png_get_PLTE(png, info, &entries, &count)) return "PNG palette image without a palette";
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        if (hasTrns) png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
        const std::uint32_t bg = c.background;
        for (int i = 0; i < count; ++i) {
            const unsigned a = i < alphaCount ? alpha[i] : 255;
            img.palette.push_back(RGBQUAD{Over(entries[i].blue, bg & 0xFF, a),
                                          Over(entries[i].green, (bg >> 8) & 0xFF, a),
                                          Over(entries[i].red, (bg >> 16) & 0xFF, a), 0});
        }
        c.layout = Layout::Packed;
        img.bitsPerPixel = depth == 2 ? 4 : depth;
    } else if (colorType == PNG_COLOR_TYPE_GRAY && !(hasTrns && depth == 16)) {
        const int levels = depth == 16 ? 256 : 1 << depth;
        for (int i = 0; i < levels; ++i) {
            const auto v = static_cast<std::uint32_t>(i * 255 / (levels - 1));
            img.palette.push_back(Quad(v * 0x010101));
        }
        if (hasTrns) {
            png_color_16p trans = nullptr;
            png_get_tRNS(png, info, nullptr, nullptr, &trans);
            if (trans && trans->gray < levels) img.palette[trans->gray] = Quad(c.background);
        }
        if (depth == 16) {
            png_set_strip_16(png);
            c.layout = Layout::Grey8;
            img.bitsPerPixel = 8;
        } else {
            c.layout = Layout::Packed;
            img.bitsPerPixel = depth == 2 ? 4 : depth;
        }
    } else {
        png_set_strip_16(png);
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        if (depth < 8) png_set_expand(png);
        if (hasTrns) png_set_tRNS_to_alpha(png);
        c.layout = (colorType & PNG_COLOR_MASK_ALPHA) || hasTrns ? Layout::Rgba : Layout::Rgb;
        img.bitsPerPixel = 24;
    }
    if (std::string why = detail::CheckImageSize(width, height, img.bitsPerPixel); !why.empty()) return why;
    img.width = static_cast<int>(width);
    img.height = static_cast<int>(height);
    return {};
}

// Everything that may end in libpng's longjmp. Nothing in this frame has a
// destructor; on an error it returns false with c.message set.
bool Decode(Context& c) {
    if (setjmp(png_jmpbuf(c.png))) return false;
    png_set_read_fn(c.png, &c, OnRead);
    png_read_info(c.png, c.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(c.png, c.info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (std::string why = Prepare(c, width, height); !why.empty()) {
        std::snprintf(c.message, sizeof c.message, "%s", why.c_str());
        return false;
    }
    const int passes = png_set_interlace_handling(c.png);
    png_read_update_info(c.png, c.info);
    const std::size_t rowBytes = png_get_rowbytes(c.png, c.info);
    c.image.bits.assign(static_cast<std::size_t>(c.image.Stride()) * height, 0);

    if (interlace == PNG_INTERLACE_NONE) {
        c.decoded.resize(rowBytes);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(c.png, c.decoded.data(), nullptr);
            ConvertRow(c, c.decoded.data(), static_cast<int>(y));
        }
    } else {
        // The passes fill in the same rows, so the whole image is kept in
        // libpng's layout until the last one.
        if (static_cast<std::uint64_t>(rowBytes) * height > detail::kMaxPixelBytes) {
            std::snprintf(c.message, sizeof c.message, "interlaced PNG needs more than 1 GiB to decode");
            return false;
        }
        c.decoded.assign(rowBytes * height, 0);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) png_read_row(c.png, c.decoded.data() + y * rowBytes, nullptr);
        for (png_uint_32 y = 0; y < height; ++y) ConvertRow(c, c.decoded.data() + y * rowBytes, static_cast<int>(y));
    }
    png_read_end(c.png, nullptr);
    return true;
}

}  // namespace

ReadResult ReadPng(std::span<const std::uint8_t> data, std::uint32_t background) {
    ReadResult r;
    Context c;
    c.data = data;
    c.background = background & 0xFFFFFF;
    c.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &c, OnError, OnWarning);
    if (c.png) c.info = png_create_info_struct(c.png);
    if (!c.png || !c.info) {
        r.error = "out of memory for the PNG reader";
        return r;
    }
    // Sizes are checked against our own limits after the header, with a clearer message.
    png_set_user_limits(c.png, 0x7FFFFFFF, 0x7FFFFFFF);
    // Every chunk but the five the image needs is skipped unread: libpng would
    // otherwise allocate (and clear) a text or profile chunk at the length its
    // header claims, up to 2 GiB, before finding the file ends long before.
    png_set_keep_unknown_chunks(c.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    try {
        if (!Decode(c)) {
            r.error = c.message;
            return r;
        }
    } catch (const std::bad_alloc&) {
        r.error = "out of memory reading the PNG";
        return r;
    }
    r.ok = true;
    r.image = std::move(c.image);
    return r;
}

}  // namespace host
