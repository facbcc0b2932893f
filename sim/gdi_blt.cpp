// StretchBlt and BitBlt: DC to DC transfers, with format conversion.
//
// A mirrored copy (source and destination extents of opposite sign on an
// axis) whose source rectangle leaves the source is refused as misuse:
// Win32 leaves it undefined, and Wine shifts such a mirror of a monochrome
// bitmap. Unmirrored copies that stick out are clipped as Win32 clips them.
//
// Same format: values are copied. Mono into colour: 0 becomes the
// destination DC's text colour and 1 its background colour (as Win32
// documents). Colour into mono: pixels of the source DC's background colour
// become 1 (white), all others 0. Index8 and Rgb meet through the system
// palette one way and the destination palette's nearest entry the other.
#include <functional>

#include "sim/gdi_transfer.h"

namespace sim::gdi {
namespace {

std::function<std::uint32_t(std::uint32_t)> Converter(Dc& src, PixelFormat from, Dc& dst, PixelFormat to) {
    if (from == to) return [](std::uint32_t v) { return v; };
    if (from == PixelFormat::Mono) {
        PixelMapper m(&dst, to);
        std::uint32_t fg = m.FromColorRef(dst.textColor), bg = m.FromColorRef(dst.bkColor);
        return [fg, bg](std::uint32_t v) { return v ? bg : fg; };
    }
    if (to == PixelFormat::Mono) {
        std::uint32_t bk = PixelMapper(&src, from).FromColorRef(src.bkColor);
        return [bk](std::uint32_t v) { return v == bk ? 1u : 0u; };
    }
    if (to == PixelFormat::Rgb) return [from](std::uint32_t v) { return RgbOfPixel(from, v); };
    auto m = std::make_shared<PixelMapper>(&dst, to);
    return [m, from](std::uint32_t v) { return m->FromRgb(RgbOfPixel(from, v)); };
}

// Whether one axis of a copy runs the source backwards onto the destination.
bool Mirrors(Span dst, Span src) { return dst.extent != 0 && src.extent != 0 && (dst.extent < 0) != (src.extent < 0); }

// Whether every step of a span lies in [0, limit): o .. o+w-1, or o+w+1 .. o.
bool Inside(Span s, int limit) {
    std::int64_t lo = s.extent < 0 ? s.origin + s.extent + 1 : s.origin;
    std::int64_t hi = s.extent < 0 ? s.origin : s.origin + s.extent - 1;
    return lo >= 0 && hi < limit;
}

BOOL Stretch(const char* name, const ArgList& args, HDC hdcDest, int xd, int yd, int wd, int hd, HDC hdcSrc, int xs,
             int ys, int ws, int hs, DWORD rop) {
    auto done = [&](BOOL r) { return static_cast<BOOL>(Traced(name, args, r)); };
    Dc* dst = FindDc(name, hdcDest);
    if (!dst) return done(FALSE);
    auto op = ReadRop(name, rop);
    if (!op) return done(FALSE);
    Surface* target = dst->Target();
    if (!target) return done(FALSE);
    Span dx = SpanX(*dst, xd, wd), dy = SpanY(*dst, yd, hd);
    if (!NeedsSource(*op)) {
        Transfer(*dst, *target, AxisSteps(dx, dx, target->width, -1), AxisSteps(dy, dy, target->height, -1), *op,
                 [](int, int) { return 0u; });
        return done(TRUE);
    }
    Dc* src = FindDc(name, hdcSrc);
    if (!src) return done(FALSE);
    Surface* source = src->Target();
    if (!source) return done(FALSE);
    Span sx = SpanX(*src, xs, ws), sy = SpanY(*src, ys, hs);
    if ((Mirrors(dx, sx) || Mirrors(dy, sy)) && !(Inside(sx, source->width) && Inside(sy, source->height))) {
        Refuse(std::string(name) + ": a mirrored copy whose source rectangle leaves the source");
        return done(FALSE);
    }
    auto xsteps = AxisSteps(dx, sx, target->width, source->width);
    auto ysteps = AxisSteps(dy, sy, target->height, source->height);
    bool same = source->format == target->format;
    auto convert = Converter(*src, source->format, *dst, target->format);
    auto run = [&](auto read) {
        if (same)  // the common case, kept free of the conversion's indirect call
            Transfer(*dst, *target, xsteps, ysteps, *op, read);
        else
            Transfer(*dst, *target, xsteps, ysteps, *op, [&](int x, int y) { return convert(read(x, y)); });
    };
    if (source != target) {
        run([&](int x, int y) { return source->At(x, y); });
        return done(TRUE);
    }
    // Onto itself: read from a copy of the part read, so that every pixel is
    // taken from what was there before (an in-place mirror is the exact turn).
    auto [x0, x1] = SourceRange(xsteps);
    auto [y0, y1] = SourceRange(ysteps);
    Surface copy;
    if (x1 >= x0 && y1 >= y0) {
        copy.Resize(x1 - x0 + 1, y1 - y0 + 1, 0);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) copy.At(x - x0, y - y0) = source->At(x, y);
    }
    // Captured as plain values: clang before 16 cannot capture structured bindings.
    run([&copy, left = x0, top = y0](int x, int y) { return copy.At(x - left, y - top); });
    return done(TRUE);
}

}  // namespace
}  // namespace sim::gdi

using namespace sim;
using namespace sim::gdi;

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
    ArgList args(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
    if (ShouldFail(Fn::StretchBlt)) {
        SetError(ERROR_NOT_ENOUGH_MEMORY);
        return static_cast<BOOL>(Traced("StretchBlt", args, FALSE));
    }
    return Stretch("StretchBlt", args, hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    ArgList args(hdc, x, y, cx, cy, hdcSrc, x1, y1, rop);
    return Stretch("BitBlt", args, hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}
