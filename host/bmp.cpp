// BMP files: BI_RGB at 1, 2, 4, 8, 16, 24 and 32 bits, RLE8, RLE4 and bit
// fields at 16 and 32 bits, bottom-up or top-down, with a BITMAPINFOHEADER
// or longer (V4, V5) or an OS/2 1.x core header. The reader is ours: every
// field is checked against the file's length before it is used, so a
// malformed file gives a message and never a read past its end.
#include <algorithm>
#include <cstring>
#include <optional>

#include "host/bmp_header.h"
#include "host/bmp_lines.h"
#include "host/bmp_rle.h"
#include "host/image.h"
#include "host/image_limits.h"
#include "host/reader.h"

namespace host {
namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

class BmpReader final : public ImageReader {
public:
    BmpReader(std::unique_ptr<ByteSource> source, detail::BmpHeader header, std::uint32_t background)
        : source_(std::move(source)), header_(std::move(header)) {
        ImageFormat& f = format_;
        f.width = header_.width;
        f.height = header_.height;
        f.topDown = header_.topDown;
        f.bitsPerPixel = detail::BmpOutputBits(header_.compression, header_.bits, header_.table.size());
        fileStride_ = static_cast<std::size_t>(detail::RowBytes(static_cast<std::uint64_t>(f.width), header_.bits));
        const bool rle = header_.compression == detail::kBmpRle8 || header_.compression == detail::kBmpRle4;
        if (f.bitsPerPixel <= 8) f.palette = header_.table;
        std::uint32_t unset = background & 0xFFFFFF;
        if (rle && f.bitsPerPixel <= 8) {
            // Pixels the file never sets show the background: its own entry,
            // after the file's colours.
            unset = static_cast<std::uint32_t>(f.palette.size());
            f.palette.push_back(RGBQUAD{static_cast<BYTE>(background), static_cast<BYTE>(background >> 8),
                                        static_cast<BYTE>(background >> 16), 0});
        }
        if (rle) {
            // At 24 bits the decoder looks each index up in the file's table.
            rleFormat_ = f;
            rleFormat_.palette = header_.table;
            rle_.emplace(*source_, rleFormat_, header_.bits, unset);
        }
        if (header_.bits == 16 || header_.bits == 32) fields_.emplace(header_.masks, header_.bits, background);
        // No index may lie past the table handed on.
        detail::PadPalette(f);
    }

    // The pixels start at their offset, after any gap behind the table.
    bool SkipToPixels() { return source_->Skip(header_.pixelOffset - source_->Position()); }

protected:
    bool Decode(RowSink& sink, int target) override {
        if (rle_) return rle_->Decode(sink, target, linesDone_, error_, warnings_);
        return header_.bits == 16 || header_.bits == 32 || header_.bits == 2 ? Converted(sink, target)
                                                                              : Plain(sink, target);
    }

private:
    bool Short() {
        error_ = source_->Failed() ? "the file could not be read to its end" : "truncated BMP pixel data";
        return false;
    }

    // Rows as the file has them, straight into the lines; several at once
    // where the sink holds them one after another.
    bool Plain(RowSink& sink, int target) {
        while (linesDone_ < target) {
            int count = target - linesDone_;
            std::uint8_t* run = sink.Lines(linesDone_, count);
            if (!run) {
                count = 1;
                run = sink.Line(linesDone_);
            }
            const std::size_t bytes = fileStride_ * static_cast<std::size_t>(count);
            if (source_->Read(run, bytes) != bytes) return Short();
            sink.Store(linesDone_, count);
            linesDone_ += count;
            sink.Complete(linesDone_);
        }
        return true;
    }

    bool Converted(RowSink& sink, int target) {
        row_.resize(fileStride_);
        while (linesDone_ < target) {
            if (source_->Read(row_.data(), fileStride_) != fileStride_) return Short();
            std::uint8_t* line = sink.Line(linesDone_);
            if (header_.bits == 2) detail::WidenTwoBits(row_.data(), line, format_.width);
            else fields_->Convert(row_.data(), line, format_.width);
            sink.Store(linesDone_);
            sink.Complete(++linesDone_);
        }
        return true;
    }

    std::unique_ptr<ByteSource> source_;
    detail::BmpHeader header_;
    std::size_t fileStride_ = 0;
    ImageFormat rleFormat_;
    std::optional<detail::RleDecoder> rle_;
    std::optional<detail::BitFields> fields_;
    std::vector<std::uint8_t> row_;
};

}  // namespace

namespace detail {

std::unique_ptr<ImageReader> OpenBmpReader(std::unique_ptr<ByteSource> source, std::uint32_t background,
                                           std::string& error) {
    BmpHeader header;
    error = ReadBmpHeader(*source, header);
    if (!error.empty()) return nullptr;
    const bool rle = header.compression == detail::kBmpRle8 || header.compression == detail::kBmpRle4;
    const std::uint64_t left = source->Size() - header.pixelOffset;
    if (rle && left == 0) {
        error = "BMP has no pixel data";
        return nullptr;
    }
    // A file cut short in its pixels is not refused here: the rows it holds
    // are read and shown, and the reading then reports the missing rest.
    if (!rle && left == 0) {
        error = "truncated BMP pixel data";
        return nullptr;
    }
    auto reader = std::make_unique<BmpReader>(std::move(source), std::move(header), background);
    if (!reader->SkipToPixels()) {
        error = "truncated BMP pixel data";
        return nullptr;
    }
    return reader;
}

}  // namespace detail

std::vector<std::uint8_t> EncodeBmp(const Image& image, bool topDown) {
    const std::uint32_t stride = static_cast<std::uint32_t>(image.Stride());
    const std::uint32_t colors = image.bitsPerPixel <= 8 ? static_cast<std::uint32_t>(image.palette.size()) : 0;
    const std::uint32_t offset = static_cast<std::uint32_t>(kFileHeader + kInfoHeader + 4 * colors);
    const std::uint32_t pixels = stride * static_cast<std::uint32_t>(image.height);

    std::vector<std::uint8_t> out;
    out.reserve(offset + pixels);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + pixels);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, kInfoHeader);
    Put32(out, static_cast<std::uint32_t>(image.width));
    Put32(out, static_cast<std::uint32_t>(topDown ? -image.height : image.height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(image.bitsPerPixel));
    Put32(out, detail::kBmpRgb);
    Put32(out, pixels);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, colors);
    Put32(out, 0);
    for (std::uint32_t i = 0; i < colors; ++i) {
        const RGBQUAD& q = image.palette[i];
        out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    }
    for (int row = 0; row < image.height; ++row) {
        const int src = topDown ? image.height - 1 - row : row;
        const std::uint8_t* line = image.bits.data() + static_cast<std::size_t>(src) * stride;
        out.insert(out.end(), line, line + stride);
    }
    return out;
}

}  // namespace host
