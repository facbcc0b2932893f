// JPEG files through libjpeg: colour becomes 24 bits, grey 8 bits with a
// grey colour table. libjpeg's fatal errors and its warnings (a file that
// ends early, corrupt entropy data) both end the read with a message: a
// picture libjpeg had to patch up is not the file's picture.
//
// The error handler leaves by longjmp into Decode(), whose frame holds
// nothing that needs destroying; the caller's Context releases the rest.
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "host/image.h"
#include "host/image_limits.h"

namespace host {
namespace {

struct Context;

// libjpeg hands its callbacks only the error manager; it leads to the rest.
struct ErrorManager {
    jpeg_error_mgr pub{};
    Context* owner = nullptr;
};

struct Context {
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    std::jmp_buf jump;
    bool created = false;
    char message[JMSG_LENGTH_MAX + 32] = {};
    Image image;

    ~Context() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

Context& Of(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err)->owner; }

[[noreturn]] void OnError(j_common_ptr cinfo) {
    Context& c = Of(cinfo);
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    std::snprintf(c.message, sizeof c.message, "corrupt JPEG: %s", text);
    std::longjmp(c.jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0) OnError(cinfo);  // a warning: the data was damaged
}

bool Fail(Context& c, const std::string& why) {
    std::snprintf(c.message, sizeof c.message, "%s", why.c_str());
    return false;
}

bool Decode(Context& c, std::span<const std::uint8_t> data) {
    if (setjmp(c.jump)) return false;
    jpeg_create_decompress(&c.cinfo);
    c.created = true;
    jpeg_mem_src(&c.cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&c.cinfo, TRUE);

    const bool grey = c.cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (!grey && c.cinfo.jpeg_color_space != JCS_YCbCr && c.cinfo.jpeg_color_space != JCS_RGB)
        return Fail(c, "unsupported JPEG colour space (CMYK or YCCK)");
    c.cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    Image& img = c.image;
    img.bitsPerPixel = grey ? 8 : 24;
    if (std::string why = detail::CheckImageSize(c.cinfo.image_width, c.cinfo.image_height, img.bitsPerPixel);
        !why.empty())
        return Fail(c, why);

    jpeg_start_decompress(&c.cinfo);
    img.width = static_cast<int>(c.cinfo.output_width);
    img.height = static_cast<int>(c.cinfo.output_height);
    if (grey)
        for (int i = 0; i < 256; ++i)
            img.palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    const std::size_t stride = static_cast<std::size_t>(img.Stride());
    img.bits.assign(stride * static_cast<std::size_t>(img.height), 0);
    while (c.cinfo.output_scanline < c.cinfo.output_height) {
        // Scan lines come top first; the image keeps the bottom row first.
        JSAMPROW line = img.bits.data() + (img.height - 1 - static_cast<int>(c.cinfo.output_scanline)) * stride;
        jpeg_read_scanlines(&c.cinfo, &line, 1);
    }
    jpeg_finish_decompress(&c.cinfo);
    return true;
}

}  // namespace

ReadResult ReadJpeg(std::span<const std::uint8_t> data) {
    ReadResult r;
    if (data.empty()) {
        r.error = "corrupt JPEG: empty file";
        return r;
    }
    Context c;
    c.cinfo.err = jpeg_std_error(&c.err.pub);
    c.err.owner = &c;
    c.err.pub.error_exit = OnError;
    c.err.pub.emit_message = OnMessage;
    try {
        if (!Decode(c, data)) {
            r.error = c.message;
            return r;
        }
    } catch (const std::bad_alloc&) {
        r.error = "out of memory reading the JPEG";
        return r;
    }
    r.ok = true;
    r.image = std::move(c.image);
    return r;
}

}  // namespace host
