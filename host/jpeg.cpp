// JPEG files through libjpeg, a few scan lines at a time: colour becomes 24
// bits, grey 8 bits with a grey colour table, CMYK and YCCK become 24 bits
// too. libjpeg's fatal errors and its warnings (a file that ends early,
// corrupt entropy data) both end the read with a message: a picture libjpeg
// had to patch up is not the file's picture.
//
// The error handler leaves by longjmp into Open() or Decode(), whose frames
// hold nothing that needs destroying; the reader releases the rest.
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "host/image.h"
#include "host/image_limits.h"
#include "host/reader.h"

namespace host {
namespace {

class JpegReader;

// libjpeg hands its callbacks only the error manager and the source
// manager; each leads to the reader.
struct ErrorManager {
    jpeg_error_mgr pub{};
    JpegReader* owner = nullptr;
};
struct SourceManager {
    jpeg_source_mgr pub{};
    JpegReader* owner = nullptr;
};

// C, M, Y, K to red, green and blue. Adobe's files store the inks
// inverted (255 is none), as libjpeg-turbo hands them on; others as they are.
std::uint8_t Ink(unsigned c, unsigned k, bool inverted) {
    if (!inverted) c = 255 - c, k = 255 - k;
    return static_cast<std::uint8_t>((c * k + 127) / 255);
}

class JpegReader final : public ImageReader {
public:
    explicit JpegReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {
        cinfo_.err = jpeg_std_error(&err_.pub);
        err_.owner = this;
        err_.pub.error_exit = OnError;
        err_.pub.emit_message = OnMessage;
        src_.owner = this;
        src_.pub.init_source = [](j_decompress_ptr) {};
        src_.pub.fill_input_buffer = Fill;
        src_.pub.skip_input_data = SkipData;
        src_.pub.resync_to_restart = jpeg_resync_to_restart;
        src_.pub.term_source = [](j_decompress_ptr) {};
    }
    ~JpegReader() override {
        if (created_) jpeg_destroy_decompress(&cinfo_);
    }

    bool Open() {
        if (source_->Size() == 0) {
            error_ = "corrupt JPEG: empty file";
            return false;
        }
        if (setjmp(jump_)) return Failed();
        jpeg_create_decompress(&cinfo_);
        created_ = true;
        cinfo_.src = &src_.pub;
        jpeg_read_header(&cinfo_, TRUE);

        const J_COLOR_SPACE space = cinfo_.jpeg_color_space;
        const bool grey = space == JCS_GRAYSCALE;
        inks_ = space == JCS_CMYK || space == JCS_YCCK;
        if (!grey && !inks_ && space != JCS_YCbCr && space != JCS_RGB) {
            error_ = "unsupported JPEG colour space";
            return false;
        }
        // libjpeg turns YCCK into CMYK; both then come as four inks.
        cinfo_.out_color_space = grey ? JCS_GRAYSCALE : inks_ ? JCS_CMYK : JCS_EXT_BGR;
        inverted_ = cinfo_.saw_Adobe_marker;
        ImageFormat& f = format_;
        f.bitsPerPixel = grey ? 8 : 24;
        if (std::string why = detail::CheckImageSize(cinfo_.image_width, cinfo_.image_height, f.bitsPerPixel);
            !why.empty()) {
            error_ = why;
            return false;
        }
        jpeg_start_decompress(&cinfo_);
        f.width = static_cast<int>(cinfo_.output_width);
        f.height = static_cast<int>(cinfo_.output_height);
        f.topDown = true;
        if (grey)
            for (int i = 0; i < 256; ++i)
                f.palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
        return true;
    }

protected:
    bool Decode(RowSink& sink, int target) override {
        if (setjmp(jump_)) return Failed();
        if (inks_) scratch_.resize(static_cast<std::size_t>(format_.width) * 4);
        while (linesDone_ < target) {
            std::uint8_t* line = sink.Line(linesDone_);
            JSAMPROW row = inks_ ? scratch_.data() : line;
            if (jpeg_read_scanlines(&cinfo_, &row, 1) != 1) {
                // Only a suspending source returns no line; this one never suspends.
                error_ = "corrupt JPEG: no scan line where one was due";
                return false;
            }
            if (inks_) FromInks(line);
            sink.Store(linesDone_);
            sink.Complete(++linesDone_);
        }
        if (linesDone_ == format_.height) jpeg_finish_decompress(&cinfo_);
        return true;
    }

private:
    static JpegReader& Of(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err)->owner; }
    static JpegReader& Of(j_decompress_ptr cinfo) { return *reinterpret_cast<SourceManager*>(cinfo->src)->owner; }

    [[noreturn]] static void OnError(j_common_ptr cinfo) {
        JpegReader& r = Of(cinfo);
        char text[JMSG_LENGTH_MAX];
        cinfo->err->format_message(cinfo, text);
        std::snprintf(r.message_, sizeof r.message_, "corrupt JPEG: %s", text);
        std::longjmp(r.jump_, 1);
    }

    static void OnMessage(j_common_ptr cinfo, int level) {
        if (level < 0) OnError(cinfo);  // a warning: the data was damaged
    }

    // More of the file; at its end libjpeg's own convention: a warning (which
    // ends the read here) and an end marker.
    static boolean Fill(j_decompress_ptr cinfo) {
        JpegReader& r = Of(cinfo);
        const std::size_t got = r.source_->Read(r.buffer_, sizeof r.buffer_);
        if (got == 0) {
            WARNMS(cinfo, JWRN_JPEG_EOF);
            r.buffer_[0] = 0xFF;
            r.buffer_[1] = JPEG_EOI;
            r.src_.pub.next_input_byte = r.buffer_;
            r.src_.pub.bytes_in_buffer = 2;
            return TRUE;
        }
        r.src_.pub.next_input_byte = r.buffer_;
        r.src_.pub.bytes_in_buffer = got;
        return TRUE;
    }

    static void SkipData(j_decompress_ptr cinfo, long count) {
        if (count <= 0) return;
        jpeg_source_mgr& src = *cinfo->src;
        while (static_cast<std::size_t>(count) > src.bytes_in_buffer) {
            count -= static_cast<long>(src.bytes_in_buffer);
            Fill(cinfo);
        }
        src.next_input_byte += count;
        src.bytes_in_buffer -= static_cast<std::size_t>(count);
    }

    bool Failed() {
        error_ = message_;
        return false;
    }

    void FromInks(std::uint8_t* line) const {
        const std::uint8_t* in = scratch_.data();
        for (int x = 0; x < format_.width; ++x, in += 4, line += 3) {
            line[0] = Ink(in[2], in[3], inverted_);  // yellow: blue
            line[1] = Ink(in[1], in[3], inverted_);  // magenta: green
            line[2] = Ink(in[0], in[3], inverted_);  // cyan: red
        }
    }

    std::unique_ptr<ByteSource> source_;
    jpeg_decompress_struct cinfo_{};
    ErrorManager err_;
    SourceManager src_;
    std::jmp_buf jump_;
    bool created_ = false;
    bool inks_ = false;
    bool inverted_ = false;
    char message_[JMSG_LENGTH_MAX + 32] = "corrupt JPEG";
    std::uint8_t buffer_[1 << 16];
    std::vector<std::uint8_t> scratch_;
};

}  // namespace

namespace detail {

std::unique_ptr<ImageReader> OpenJpegReader(std::unique_ptr<ByteSource> source, std::string& error) {
    auto reader = std::make_unique<JpegReader>(std::move(source));
    if (!reader->Open()) {
        error = reader->Error();
        return nullptr;
    }
    return reader;
}

}  // namespace detail

}  // namespace host
