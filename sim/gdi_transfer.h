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

// The source range the steps read: {min, max} of their src (empty steps: {0, -1}).
std::pair<int, int> SourceRange(const std::vector<Step>& steps);

// The clip of a DC that applies to its target (null: none).
const std::vector<bool>* ClipOf(const Dc& dc, const Surface& target);
std::uint32_t FixedPixel(PixelFormat format, Rop rop);  // BLACKNESS and WHITENESS

// Writes every pair of steps into target: fetch(sx, sy) gives the source
// pixel in the target's format (it is not called for BLACKNESS or WHITENESS).
// Pixels are fetched while they are written, so a source that may be the
// target itself must be a copy.
template <class Fetch>
void Transfer(const Dc& dc, Surface& target, const std::vector<Step>& xs, const std::vector<Step>& ys, Rop rop,
              Fetch fetch) {
    const std::vector<bool>* clip = ClipOf(dc, target);
    PixelFormat f = target.format;
    std::uint32_t fixed = FixedPixel(f, rop);
    for (const Step& y : ys) {
        std::size_t row = static_cast<std::size_t>(y.dst) * static_cast<std::size_t>(target.width);
        for (const Step& x : xs) {
            std::size_t at = row + static_cast<std::size_t>(x.dst);
            if (clip && !(*clip)[at]) continue;
            std::uint32_t v = fixed;
            if (NeedsSource(rop)) {
                v = fetch(x.src, y.src);
                if (rop == Rop::NotCopy) v = InvertPixel(f, v);
            }
            target.px[at] = v;
        }
    }
}

// The destination spans of a logical rectangle of dc.
Span SpanX(const Dc& dc, int x, int w);
Span SpanY(const Dc& dc, int y, int h);

}  // namespace sim::gdi
