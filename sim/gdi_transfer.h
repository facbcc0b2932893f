// The pixel transfer behind StretchBlt, BitBlt and StretchDIBits (internal to
// sim/gdi*.cpp).
//
// Each axis is stepped one destination pixel at a time: a span with origin o
// and extent w covers o, o+1, ..., o+w-1 for w > 0 and o, o-1, ..., o+w+1 for
// w < 0, so that origin W-1 with extent -W is exactly the mirror of 0..W-1.
// Destination step k takes source step floor(k * |ws| / |wd|): nearest
// neighbour for every stretch mode (exact for COLORONCOLOR; the simulation
// does not mix scan lines for BLACKONWHITE or WHITEONBLACK, nor halftone).
// Steps whose source lies outside the source, or whose destination lies
// outside the target or its clip, are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/gdi_objects.h"

namespace sim::gdi {

// One axis of a rectangle in device pixels.
struct Span {
    std::int64_t origin;
    std::int64_t extent;
};

struct Step {
    int dst;
    int src;
};

// The steps of one axis that land inside [0, dstLimit) and read inside
// [0, srcLimit); without a source (srcLimit < 0) every step's src is its dst.
std::vector<Step> AxisSteps(Span dst, Span src, int dstLimit, int srcLimit);

// The raster operations the simulation performs: SRCCOPY exactly, and
// NOTSRCCOPY, BLACKNESS and WHITENESS.
enum class Rop { Copy, NotCopy, Black, White };
// NeedsSource says whether it reads the source. Refuses (misuse) any other.
std::optional<Rop> ReadRop(const char* function, DWORD rop);
inline bool NeedsSource(Rop r) { return r == Rop::Copy || r == Rop::NotCopy; }

// Source pixels already turned into the destination's format, covering
// source columns [x0, x0 + px.width) and rows [y0, y0 + px.height).
struct Block {
    int x0 = 0;
    int y0 = 0;
    Surface px;
};

// The source range the steps read: {min, max} of their src (empty steps: {0, -1}).
std::pair<int, int> SourceRange(const std::vector<Step>& steps);

// Writes every pair of steps into the target of dc.
void Transfer(Dc& dc, Surface& target, const std::vector<Step>& xs, const std::vector<Step>& ys, const Block& block,
              Rop rop);

// The destination spans of a logical rectangle of dc.
Span SpanX(const Dc& dc, int x, int w);
Span SpanY(const Dc& dc, int y, int h);

}  // namespace sim::gdi
