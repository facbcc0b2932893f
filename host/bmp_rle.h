// Run-length BMP pixels (RLE8 and RLE4): runs, absolute runs with their
// padding, end of line, end of bitmap and delta moves. Pixels the file never
// sets show the background. A run past the end of its line keeps the pixels
// inside it and drops the rest (some writers encode a line's padding so); a
// move past the image, or data that ends before the end of bitmap, keeps
// what was decoded and leaves the rest as the background. Both say so in a
// warning; data that ends before a single pixel is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/byte_source.h"
#include "host/image_format.h"

namespace host::detail {

class RleDecoder {
public:
    // fileBits 8 (RLE8) or 4 (RLE4); format is what the lines are handed on
    // as (4, 8 or 24 bits); background is the index of the background's
    // entry below 24 bits, else its colour as 0xRRGGBB.
    RleDecoder(ByteSource& source, const ImageFormat& format, int fileBits, std::uint32_t background);

    // Decodes until `target` lines (from the bottom) are final; false with
    // error set when the file is refused.
    bool Decode(RowSink& sink, int target, int& linesDone, std::string& error, std::vector<std::string>& warnings);

private:
    int Byte();                 // the next byte, or -1 at the end of the data
    std::uint8_t* Row(RowSink& sink);
    void Put(std::uint8_t* row, int x, unsigned index) const;
    void EndLine(RowSink& sink, int& linesDone);
    // A pixel run: count pixels, the nth of value(n); false when it ran past the line.
    template <class Value>
    bool Run(RowSink& sink, int count, Value value);
    void Stop(std::vector<std::string>& warnings, const std::string& why);
    void PastTheLine(std::vector<std::string>& warnings);
    std::string Where() const;

    ByteSource& source_;
    const ImageFormat& format_;
    int fileBits_;
    std::uint32_t background_;
    std::vector<std::uint8_t> buffer_;
    std::size_t next_ = 0;
    int x_ = 0;
    int y_ = 0;                   // the line being decoded, from the bottom
    std::uint8_t* row_ = nullptr; // its memory, once touched
    bool ended_ = false;          // end of bitmap, or stopped by damage: the rest is background
    bool anyPixel_ = false;
    bool pastTheLine_ = false;    // said already
};

}  // namespace host::detail
