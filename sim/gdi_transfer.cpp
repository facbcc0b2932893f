/*
 * Plans pixel transfers before anything is drawn. Logical rectangles become signed device spans,
 * and AxisSteps pairs destination with source pixels on one axis at a time. StretchDIBits reads
 * the raster operation first, builds the spans and steps, then passes both step lists to Transfer.
 * A negative extent means the axis runs backwards from its origin.
 */
#include "sim/gdi_transfer.h"

#include <algorithm>

namespace sim::gdi {

std::vector<Step> AxisSteps(Span dst, Span src, int dstLimit, int srcLimit) {
    std::vector<Step> steps;
    if (dst.extent == 0 || (srcLimit >= 0 && src.extent == 0)) return steps;
    std::int64_t dn = dst.extent < 0 ? -dst.extent : dst.extent;
    std::int64_t ds = dst.extent < 0 ? -1 : 1;
    // Only the steps that land on the target: k with 0 <= origin + ds*k < dstLimit.
    std::int64_t kFirst = 0, kEnd = dn;
    // Clipping k instead of the span keeps the stretch ratio. Origin -3, extent 10 and limit 5
    // leave k 3 to 7, landing on pixels 0 to 4.
    if (ds > 0) {
        kFirst = std::max<std::int64_t>(kFirst, -dst.origin);
        kEnd = std::min<std::int64_t>(kEnd, dstLimit - dst.origin);
    } else {
        kFirst = std::max<std::int64_t>(kFirst, dst.origin - dstLimit + 1);
        kEnd = std::min<std::int64_t>(kEnd, dst.origin + 1);
    }
    std::int64_t sn = src.extent < 0 ? -src.extent : src.extent;
    std::int64_t ss = src.extent < 0 ? -1 : 1;
    for (std::int64_t k = kFirst; k < kEnd; ++k) {
        auto d = static_cast<int>(dst.origin + ds * k);
        // A negative srcLimit means no source is read, so the source index is only a filler.
        if (srcLimit < 0) {
            steps.push_back(Step{d, d});
            continue;
        }
        // k < dn <= 2^41 and sn <= 2^41: the product may pass 64 bits.
        auto s = static_cast<std::int64_t>(static_cast<__int128>(k) * sn / dn);
        // Stretching 2 source pixels over 4 gives s = 0, 0, 1, 1. Steps outside the source are
        // dropped, leaving those destination pixels untouched.
        std::int64_t sx = src.origin + ss * s;
        if (sx < 0 || sx >= srcLimit) continue;
        steps.push_back(Step{d, static_cast<int>(sx)});
    }
    return steps;
}

std::optional<Rop> ReadRop(const char* function, DWORD rop) {
    switch (rop) {
        case SRCCOPY: return Rop::Copy;
        case NOTSRCCOPY: return Rop::NotCopy;
        case BLACKNESS: return Rop::Black;
        case WHITENESS: return Rop::White;
        default:
            Refuse(std::string(function) + ": raster operation is not simulated");
            return std::nullopt;
    }
}

std::pair<int, int> SourceRange(const std::vector<Step>& steps) {
    // An empty range has its end below its start, so last - first + 1 is 0.
    if (steps.empty()) return {0, -1};
    auto [lo, hi] = std::minmax_element(steps.begin(), steps.end(),
                                        [](const Step& a, const Step& b) { return a.src < b.src; });
    return {lo->src, hi->src};
}

const std::vector<bool>* ClipOf(const Dc& dc, const Surface& target) { return MaskOf(dc.Clip(), target); }

std::uint32_t FixedPixel(PixelFormat f, Rop rop) {
    if (rop != Rop::White) return 0;  // black is 0 in every format (slot 0 on the palette device)
    return f == PixelFormat::Mono ? 1 : f == PixelFormat::Index8 ? 255 : 0xFFFFFF;
}

// The extent is the difference of two rounded edges, so adjoining rectangles meet without gap or
// overlap.
Span SpanX(const Dc& dc, int x, int w) {
    std::int64_t a = DeviceX(dc, x);
    return Span{a, DeviceX(dc, std::int64_t{x} + w) - a};
}

Span SpanY(const Dc& dc, int y, int h) {
    std::int64_t a = DeviceY(dc, y);
    return Span{a, DeviceY(dc, std::int64_t{y} + h) - a};
}

}  // namespace sim::gdi
