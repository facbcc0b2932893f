// The shape of an image (its size, depth and colour table), what a reader
// knows of it once it has read the file's header, and the interface through
// which it hands on the decoded lines: into a whole image in memory, or
// straight into the chunks of a section.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace host {

struct ImageShape {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;         // 1, 4, 8 or 24
    std::vector<RGBQUAD> palette;  // at most 2^bits entries below 24 bits (2^bits from a reader); empty at 24

    // A row's length, padded to 4 bytes.
    int Stride() const { return ((width * bitsPerPixel + 31) / 32) * 4; }
};

// What a reader knows once it has read the header.
struct ImageFormat : ImageShape {
    bool topDown = true;  // the file's lines come top row first, else bottom row first
};

// Receives an image's lines in the file's order: line 0 is the top row when
// the format is top-down, else the bottom row. A line is a row of a DIB at
// the format's depth (blue, green, red at 24 bits; below 8, the leftmost
// pixel in the high bits), Stride() bytes; the reader writes its pixels and
// leaves the padding to the sink. One line is written at a time: a pointer
// from Line is good until the next call.
class RowSink {
public:
    virtual ~RowSink() = default;
    // Where the line goes. With keep, it holds what was stored there last
    // (an interlaced image fills its lines in passes); otherwise its bytes
    // are unspecified.
    virtual std::uint8_t* Line(int line, bool keep = false) = 0;
    // count lines from line on, one after another in memory at Stride()
    // (so that a reader may read them in one go), or null when they do not
    // lie so. Good until Store.
    virtual std::uint8_t* Lines(int line, int count) = 0;
    // Lines first to first + count - 1 hold their pixels now.
    virtual void Store(int first, int count = 1) = 0;
    // Lines 0 to count - 1 are final: nothing will write them again.
    virtual void Complete(int count) = 0;
};

}  // namespace host
