// PNG files through libpng, a line at a time. Palette and grey images keep a
// colour table (2-bit ones widened to 4 bits, since the engine has no 2-bit
// depth); colour becomes 24 bits; alpha and tRNS are composited over the
// caller's background colour, grey with alpha included (it then becomes 24
// bits, because a coloured background leaves no grey). 16-bit channels keep
// their high byte. An interlaced image is read pass by pass into its lines,
// which are final only after the last pass.
//
// libpng reports errors by calling back and jumping out with longjmp. The
// jumps land in Open() and Decode(), whose frames hold nothing that needs
// destroying; everything they fill lives in the reader.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "host/bmp_lines.h"
#include "host/composite.h"
#include "host/image.h"
#include "host/image_limits.h"
#include "host/reader.h"

namespace host {
namespace {

enum class Layout {
    Packed,  // palette or grey below 16 bits: libpng's packed rows, as deep as the image
    Grey8,   // 16-bit grey cut to 8 bits
    Bgr,     // 8-bit blue, green, red
    Bgra,    // 8-bit blue, green, red, alpha (grey with alpha is widened to it)
};

void OnWarning(png_structp, png_const_charp) {}

RGBQUAD Quad(std::uint32_t rgb) {
    return RGBQUAD{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
}

class PngReader final : public ImageReader {
public:
    PngReader(std::unique_ptr<ByteSource> source, std::uint32_t background)
        : source_(std::move(source)), background_(background & 0xFFFFFF) {}
    ~PngReader() override {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }

    // Reads the header and chooses the transforms; false with error_ set.
    bool Open() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
        if (png_) info_ = png_create_info_struct(png_);
        if (!png_ || !info_) {
            error_ = "out of memory for the PNG reader";
            return false;
        }
        // Sizes are checked against our own limits after the header, with a clearer message.
        png_set_user_limits(png_, 0x7FFFFFFF, 0x7FFFFFFF);
        // Every chunk but the five the image needs is skipped unread: libpng would
        // otherwise allocate (and clear) a text or profile chunk at the length its
        // header claims, up to 2 GiB, before finding the file ends long before.
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        if (setjmp(png_jmpbuf(png_))) return Failed();
        png_set_read_fn(png_, this, OnRead);
        png_read_info(png_, info_);
        if (!Prepare()) return false;
        png_read_update_info(png_, info_);
        // Without libpng's interlace handling each pass comes as its own
        // smaller rows, which this reader places itself.
        interlaced_ = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
        rowBytes_ = png_get_rowbytes(png_, info_);
        return true;
    }

protected:
    bool Decode(RowSink& sink, int target) override {
        if (setjmp(png_jmpbuf(png_))) return Failed();
        if (interlaced_) return Passes(sink, target);
        while (linesDone_ < target) {
            const int y = linesDone_;
            const bool direct = layout_ == Layout::Grey8 || layout_ == Layout::Bgr ||
                                (layout_ == Layout::Packed && sourceDepth_ != 2);
            if (direct) {
                png_read_row(png_, sink.Line(y), nullptr);
            } else {
                png_read_row(png_, Scratch(), nullptr);
                Convert(scratch_.data(), sink.Line(y));
            }
            sink.Store(y);
            sink.Complete(++linesDone_);
        }
        if (linesDone_ == format_.height) png_read_end(png_, nullptr);
        return true;
    }

private:
    static void OnRead(png_structp png, png_bytep out, std::size_t n) {
        auto* self = static_cast<PngReader*>(png_get_io_ptr(png));
        if (self->source_->Read(out, n) != n)
            png_error(png, self->source_->Failed() ? "the file could not be read" : "truncated data");
    }

    [[noreturn]] static void OnError(png_structp png, png_const_charp message) {
        auto* self = static_cast<PngReader*>(png_get_error_ptr(png));
        std::snprintf(self->message_, sizeof self->message_, "corrupt PNG: %s", message);
        png_longjmp(png, 1);
    }

    bool Failed() {
        error_ = message_;
        return false;
    }

    png_bytep Scratch() {
        scratch_.resize(rowBytes_);
        return scratch_.data();
    }

    // One whole decoded row into a line.
    void Convert(const std::uint8_t* in, std::uint8_t* out) const {
        if (layout_ == Layout::Packed) {
            detail::WidenTwoBits(in, out, format_.width);
            return;
        }
        for (int x = 0; x < format_.width; ++x) PutBgra(in + 4 * x, out + 3 * x);
    }

    void PutBgra(const std::uint8_t* s, std::uint8_t* d) const {
        d[0] = detail::Over(s[0], background_ & 0xFF, s[3]);
        d[1] = detail::Over(s[1], (background_ >> 8) & 0xFF, s[3]);
        d[2] = detail::Over(s[2], (background_ >> 16) & 0xFF, s[3]);
    }

    // Pixel c of a decoded (pass) row to pixel x of a line.
    void Place(const std::uint8_t* in, int c, std::uint8_t* out, int x) const {
        switch (layout_) {
        case Layout::Packed: {
            const int depth = sourceDepth_;
            const unsigned v = (in[c * depth / 8] >> (8 - depth - c * depth % 8)) & ((1u << depth) - 1);
            const int outDepth = format_.bitsPerPixel;
            const int shift = 8 - outDepth - x * outDepth % 8;
            std::uint8_t& b = out[x * outDepth / 8];
            b = static_cast<std::uint8_t>((b & ~(((1u << outDepth) - 1) << shift)) | (v << shift));
            break;
        }
        case Layout::Grey8: out[x] = in[c]; break;
        case Layout::Bgr: std::memcpy(out + 3 * x, in + 3 * c, 3); break;
        case Layout::Bgra: PutBgra(in + 4 * c, out + 3 * x); break;
        }
    }

    // Reads passes until the budget of rows is spent; the lines are all
    // final with the last row of the last pass.
    bool Passes(RowSink& sink, int target) {
        int budget = target - linesDone_;
        for (; pass_ < 7; ++pass_, passRow_ = 0) {
            const int columns = static_cast<int>(PNG_PASS_COLS(format_.width, pass_));
            const int rows = static_cast<int>(PNG_PASS_ROWS(format_.height, pass_));
            if (columns == 0 || rows == 0) continue;  // libpng skips empty passes
            for (; passRow_ < rows; ++passRow_) {
                if (budget-- <= 0) return true;
                png_read_row(png_, Scratch(), nullptr);
                const int y = static_cast<int>(PNG_ROW_FROM_PASS_ROW(passRow_, pass_));
                const int line = y;  // PNG lines are top first
                std::uint8_t* out = sink.Line(line, true);
                for (int c = 0; c < columns; ++c)
                    Place(scratch_.data(), c, out, static_cast<int>(PNG_COL_FROM_PASS_COL(c, pass_)));
                sink.Store(line);
            }
        }
        png_read_end(png_, nullptr);
        linesDone_ = format_.height;
        sink.Complete(linesDone_);
        return true;
    }

    // Chooses libpng's transforms and the image's depth and colour table.
    bool Prepare() {
        png_structp png = png_;
        png_infop info = info_;
        const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
        const int colorType = png_get_color_type(png, info);
        const int depth = png_get_bit_depth(png, info);
        const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        ImageFormat& f = format_;
        sourceDepth_ = depth;

        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            png_colorp entries = nullptr;
            int count = 0;
            if (!png_get_PLTE(png, info, &entries, &count)) {
                error_ = "PNG palette image without a palette";
                return false;
            }
            png_bytep alpha = nullptr;
            int alphaCount = 0;
            if (hasTrns) png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
            const std::uint32_t bg = background_;
            for (int i = 0; i < count; ++i) {
                const unsigned a = i < alphaCount ? alpha[i] : 255;
                f.palette.push_back(RGBQUAD{detail::Over(entries[i].blue, bg & 0xFF, a),
                                            detail::Over(entries[i].green, (bg >> 8) & 0xFF, a),
                                            detail::Over(entries[i].red, (bg >> 16) & 0xFF, a), 0});
            }
            layout_ = Layout::Packed;
            f.bitsPerPixel = depth == 2 ? 4 : depth;
        } else if (colorType == PNG_COLOR_TYPE_GRAY && !(hasTrns && depth == 16)) {
            const int levels = depth == 16 ? 256 : 1 << depth;
            for (int i = 0; i < levels; ++i) {
                const auto v = static_cast<std::uint32_t>(i * 255 / (levels - 1));
                f.palette.push_back(Quad(v * 0x010101));
            }
            if (hasTrns) {
                png_color_16p trans = nullptr;
                png_get_tRNS(png, info, nullptr, nullptr, &trans);
                if (trans && trans->gray < levels) f.palette[trans->gray] = Quad(background_);
            }
            if (depth == 16) {
                png_set_strip_16(png);
                layout_ = Layout::Grey8;
                f.bitsPerPixel = 8;
            } else {
                layout_ = Layout::Packed;
                f.bitsPerPixel = depth == 2 ? 4 : depth;
            }
        } else {
            png_set_strip_16(png);
            if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
            if (depth < 8) png_set_expand(png);
            if (hasTrns) png_set_tRNS_to_alpha(png);
            png_set_bgr(png);
            layout_ = (colorType & PNG_COLOR_MASK_ALPHA) || hasTrns ? Layout::Bgra : Layout::Bgr;
            f.bitsPerPixel = 24;
        }
        if (std::string why = detail::CheckImageSize(width, height, f.bitsPerPixel); !why.empty()) {
            error_ = why;
            return false;
        }
        f.width = static_cast<int>(width);
        f.height = static_cast<int>(height);
        f.topDown = true;
        detail::PadPalette(f);
        return true;
    }

    std::unique_ptr<ByteSource> source_;
    std::uint32_t background_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    char message_[256] = "corrupt PNG";
    Layout layout_ = Layout::Packed;
    int sourceDepth_ = 8;
    bool interlaced_ = false;
    std::size_t rowBytes_ = 0;
    std::vector<std::uint8_t> scratch_;  // one decoded row, where it needs converting
    int pass_ = 0;                       // where an interlaced read stands
    int passRow_ = 0;
};

}  // namespace

namespace detail {

std::unique_ptr<ImageReader> OpenPngReader(std::unique_ptr<ByteSource> source, std::uint32_t background,
                                           std::string& error) {
    auto reader = std::make_unique<PngReader>(std::move(source), background);
    if (!reader->Open()) {
        error = reader->Error();
        return nullptr;
    }
    return reader;
}

}  // namespace detail

}  // namespace host
