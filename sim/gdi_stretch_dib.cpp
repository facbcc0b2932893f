// StretchDIBits: a DIB in memory as the source of a transfer.
//
// The source rectangle is in DIB pixels. For a bottom-up DIB its y counts
// from the bottom row (Win32's lower-left origin), so the destination's top
// row takes memory row ys + hs - 1; for a top-down DIB y counts from the top.
// Only the source rows the steps read are decoded, and never a row past the
// DIB's own.
#include "sim/gdi_dib.h"
#include "sim/gdi_transfer.h"

namespace sim::gdi {
namespace {

// The source span on the axis of picture rows (top row 0).
Span PictureRows(const DibLayout& d, int ys, int hs) {
    if (!d.bottomUp) return Span{ys, hs};
    // Rows ys .. ys+hs-1 counted from the bottom, upright: picture row H - ys - hs first.
    // Negative hs mirrors: the lowest row ys+hs+1 comes first.
    std::int64_t h = d.height;
    return hs >= 0 ? Span{h - ys - hs, hs} : Span{h - ys - hs - 2, hs};
}

// Rows of the DIB that a span touches.
int RowsCovered(Span s, int height) {
    std::int64_t lo = s.extent >= 0 ? s.origin : s.origin + s.extent + 1;
    std::int64_t hi = s.extent >= 0 ? s.origin + s.extent : s.origin + 1;
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min<std::int64_t>(hi, height);
    return hi > lo ? static_cast<int>(hi - lo) : 0;
}

}  // namespace
}  // namespace sim::gdi

using namespace sim;
using namespace sim::gdi;

// Returns the number of DIB scan lines the source rectangle covers (Wine
// returns 2 for a 2-line DIB), also where the destination clips them away, so
// that drawing outside a device is not taken for a failure; 0 on failure.
int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                         int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                         DWORD rop) {
    ArgList args(hdc, xDest, yDest, DestWidth, DestHeight, xSrc, ySrc, SrcWidth, SrcHeight, lpBits, lpbmi, iUsage,
                 rop);
    auto done = [&](int n) { return static_cast<int>(Traced("StretchDIBits", args, n)); };
    if (ShouldFail(Fn::StretchDIBits)) {
        SetError(ERROR_NOT_ENOUGH_MEMORY);
        return done(0);
    }
    Dc* dc = FindDc("StretchDIBits", hdc);
    if (!dc) return done(0);
    auto op = ReadRop("StretchDIBits", rop);
    if (!op || !CheckUsage("StretchDIBits", iUsage)) return done(0);
    if (!lpBits || !lpbmi) {
        Refuse("StretchDIBits: no bits or no BITMAPINFO");
        return done(0);
    }
    auto layout = ReadLayout("StretchDIBits", &lpbmi->bmiHeader);
    if (!layout) return done(0);
    Surface* target = dc->Target();
    if (!target) return done(0);

    Span rows = PictureRows(*layout, ySrc, SrcHeight);
    int lines = RowsCovered(rows, layout->height);
    // BLACKNESS and WHITENESS read no source: every destination step counts.
    bool reads = NeedsSource(*op);
    Span dx = SpanX(*dc, xDest, DestWidth), dy = SpanY(*dc, yDest, DestHeight);
    auto xsteps = AxisSteps(dx, Span{xSrc, SrcWidth}, target->width, reads ? layout->width : -1);
    auto ysteps = AxisSteps(dy, rows, target->height, reads ? layout->height : -1);
    // Pixels are decoded as they are written: only the rows and columns the
    // steps read, however large the DIB.
    DibDecoder decoder("StretchDIBits", *layout, lpbmi, iUsage, dc, target->format);
    const auto* bits = static_cast<const BYTE*>(lpBits);
    Transfer(*dc, *target, xsteps, ysteps, *op, [&](int x, int y) {
        return decoder.Pixel(bits + layout->MemoryRow(y) * layout->stride, x);
    });
    return done(lines);
}
