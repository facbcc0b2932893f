/*
 * Turns a stream of run-length codes into lines, bottom line first, and can pause between codes:
 * position, current row and read-ahead buffer are members, so the next Decode call goes on where
 * the last one stopped. Byte feeds the codes, Run places pixels through Put, and EndLine is the
 * one place where a line is stored and y_ moves on. Row fetches a line's memory on first use and
 * fills it with the background, so whatever the codes skip shows it. Once ended_ is set, Decode
 * only finishes lines.
 */
#include "host/bmp_rle.h"

#include <cstring>

namespace host::detail {

// The source and the format are kept by reference and must outlive the decoder.
RleDecoder::RleDecoder(ByteSource& source, const ImageFormat& format, int fileBits, std::uint32_t background)
    : source_(source), format_(format), fileBits_(fileBits), background_(background) {}

// Refills 64 KiB at a time and shrinks the buffer to what arrived, so the source's position runs
// ahead of the decoding. At the end the buffer stays empty, and further calls return -1 again.
int RleDecoder::Byte() {
    if (next_ == buffer_.size()) {
        buffer_.resize(1 << 16);
        buffer_.resize(source_.Read(buffer_.data(), buffer_.size()));
        next_ = 0;
        if (buffer_.empty()) return -1;
    }
    return buffer_[next_++];
}

void RleDecoder::Put(std::uint8_t* row, int x, unsigned index) const {
    // Goes by the output depth, not the file's: RLE4 pixels may be written as whole bytes.
    switch (format_.bitsPerPixel) {
    case 4: {
        const int shift = x % 2 ? 0 : 4;
        // Only one half of the byte is replaced; the other holds a neighbour or the background.
        row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & ~(0xF << shift)) | ((index & 0xF) << shift));
        break;
    }
    case 8: row[x] = static_cast<std::uint8_t>(index); break;
    default: {
        // 24 bits: an RLE8 image with a full table; every index names an entry.
        const RGBQUAD& q = format_.palette[index];
        std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        p[0] = q.rgbBlue, p[1] = q.rgbGreen, p[2] = q.rgbRed;
    }
    }
}

std::uint8_t* RleDecoder::Row(RowSink& sink) {
    if (row_) return row_;
    row_ = sink.Line(y_);
    if (format_.bitsPerPixel == 24) {
        for (int x = 0; x < format_.width; ++x) {
            std::uint8_t* p = row_ + 3 * static_cast<std::size_t>(x);
            p[0] = static_cast<std::uint8_t>(background_);
            p[1] = static_cast<std::uint8_t>(background_ >> 8);
            p[2] = static_cast<std::uint8_t>(background_ >> 16);
        }
    } else {
        // At 4 bits the index goes into both halves of the byte: 5 becomes 0x55.
        const unsigned fill = format_.bitsPerPixel == 4 ? background_ * 0x11 : background_;
        std::memset(row_, static_cast<int>(fill & 0xFF), static_cast<std::size_t>(format_.Stride()));
    }
    return row_;
}

// Row comes first so that a line without pixels still gets its background. Store needs y_ before
// it is raised, while Complete gets the count of finished lines.
void RleDecoder::EndLine(RowSink& sink, int& linesDone) {
    Row(sink);
    sink.Store(y_);
    row_ = nullptr;
    x_ = 0;
    linesDone = ++y_;
    sink.Complete(linesDone);
}

// Calls value with n rising from 0 without gaps, which the absolute run in Decode relies on to
// take its nibbles in pairs.
template <class Value>
bool RleDecoder::Run(RowSink& sink, int count, Value value) {
    std::uint8_t* row = Row(sink);
    bool inside = true;
    for (int n = 0; n < count; ++n) {
        // Every value is taken, those past the line too, so that the codes stay in step.
        const int v = value(n);
        if (v < 0) return inside;  // the data ended inside an absolute run: what came is kept
        if (x_ >= format_.width) {
            inside = false;
            continue;
        }
        Put(row, x_++, static_cast<unsigned>(v));
        anyPixel_ = true;
    }
    return inside;
}

std::string RleDecoder::Where() const { return "at line " + std::to_string(format_.height - y_) + " from the top"; }

void RleDecoder::Stop(std::vector<std::string>& warnings, const std::string& why) {
    warnings.push_back("BMP run-length data " + why + " " + Where() + "; the rest is left as the background");
    ended_ = true;
}

void RleDecoder::PastTheLine(std::vector<std::string>& warnings) {
    // Some writers encode a line's padding as pixels: said once, and the decoding goes on.
    if (!pastTheLine_)
        warnings.push_back("BMP run-length data runs past the end of a line, first " + Where() +
                           "; the pixels past it are dropped");
    pastTheLine_ = true;
}

// The target is tested between codes, so a delta move can finish more lines than asked for. It
// must not exceed the image's height, because EndLine does not check y_.
bool RleDecoder::Decode(RowSink& sink, int target, int& linesDone, std::string& error,
                        std::vector<std::string>& warnings) {
    const bool four = fileBits_ == 4;
    while (linesDone < target) {
        // The first pass stores the line in progress with the pixels it has; later ones store pure
        // background.
        if (ended_) {
            EndLine(sink, linesDone);
            continue;
        }
        const int count = Byte();
        const int code = count < 0 ? -1 : Byte();
        if (code < 0) {
            if (!anyPixel_) {
                error = "BMP run-length data ends before its first pixel";
                return false;
            }
            Stop(warnings, "ends early");
            continue;
        }
        if (count > 0) {
            // A run: one index, or two alternating at 4 bits.
            const auto value = [&](int n) { return four ? (n % 2 ? code & 0xF : code >> 4) : code; };
            if (!Run(sink, count, value)) PastTheLine(warnings);
            continue;
        }
        switch (code) {
        case 0: EndLine(sink, linesDone); break;
        case 1: ended_ = true; break;
        case 2: {
            const int dx = Byte();
            const int dy = dx < 0 ? -1 : Byte();
            if (dy < 0) {
                Stop(warnings, "ends early");
                break;
            }
            // Checked before anything moves, which keeps EndLine below within the image. Landing
            // exactly on the width or height is allowed.
            if (x_ + dx > format_.width || y_ + dy > format_.height) {
                Stop(warnings, "moves past the end of the image");
                break;
            }
            // The lines passed over keep the background.
            for (int i = 0; i < dy; ++i) {
                // EndLine resets x_, but a delta keeps its column: from x 10, a move of 3 and 2
                // ends two lines and goes on at x 13.
                const int x = x_;
                EndLine(sink, linesDone);
                x_ = x;
            }
            x_ += dx;
            break;
        }
        default: {
            // An absolute run of `code` pixels, padded to a 16-bit boundary.
            const int bytes = four ? (code + 1) / 2 : code;
            int held = 0;
            const auto value = [&](int n) {
                // An even n fetches a byte and gives its high half, the odd n after it the low
                // half. Run stops at a negative value, so held is valid here.
                if (four && n % 2) return held & 0xF;
                held = Byte();
                return four && held >= 0 ? held >> 4 : held;
            };
            if (!Run(sink, code, value)) PastTheLine(warnings);
            // Five pixels at 4 bits take 3 bytes, so one byte of padding follows.
            if (bytes % 2) Byte();
            break;
        }
        }
    }
    return true;
}

}  // namespace host::detail
