// Filling rectangles and reading single pixels.
#include <algorithm>

#include "sim/gdi_objects.h"

namespace sim {
namespace {

// Sets the device pixels x0 <= x < x1, y0 <= y < y1 that lie on the surface
// and inside the clip.
void FillPixels(Surface& s, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t px,
                const std::vector<bool>* clip) {
    // The mask is indexed like the pixels, row by row, so one offset serves both.
    clip = MaskOf(clip, s);
    // Clamping keeps the offsets in range: x0 = -5, x1 = 3 fills columns 0 to 2. An empty or
    // reversed range runs no loop.
    x0 = std::max<std::int64_t>(x0, 0);
    y0 = std::max<std::int64_t>(y0, 0);
    x1 = std::min<std::int64_t>(x1, s.width);
    y1 = std::min<std::int64_t>(y1, s.height);
    for (std::int64_t y = y0; y < y1; ++y)
        for (std::int64_t x = x0; x < x1; ++x) {
            auto at = static_cast<std::size_t>(y * s.width + x);
            if (!clip || (*clip)[at]) s.px[at] = px;
        }
}

}  // namespace

// Takes device coordinates with no mapping, and computes the pixel for the screen's format, so the
// surface must be in that format.
void FillSurface(Surface& surface, const RECT& rc, COLORREF color, const std::vector<bool>* clip) {
    FillPixels(surface, rc.left, rc.top, rc.right, rc.bottom, ScreenPixel(color), clip);
}

}  // namespace sim

using namespace sim;
using namespace sim::gdi;

// The rectangle's corners go through the DC's mapping; the right and bottom
// edges are excluded, as Win32 documents.
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    ArgList args(hDC, ArgRect(lprc), hbr);
    auto done = [&](int r) { return static_cast<int>(Traced("FillRect", args, r)); };
    Dc* dc = FindDc("FillRect", hDC);
    if (!dc) return done(0);
    Brush* brush = FindBrush("FillRect", hbr.value);
    if (!brush) return done(0);
    if (!lprc) {
        RecordMisuse("FillRect: no rectangle");
        return done(0);
    }
    Surface* s = dc->Target();
    if (!s) return done(0);
    std::int64_t x0 = DeviceX(*dc, lprc->left), x1 = DeviceX(*dc, lprc->right);
    std::int64_t y0 = DeviceY(*dc, lprc->top), y1 = DeviceY(*dc, lprc->bottom);
    // Extents of opposite sign mirror an axis, so left may map to the right of right; FillPixels
    // would draw nothing for such a range.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // The colour is resolved once, for the surface's format and the DC's palette. The brush is the
    // one passed in, not the one selected.
    FillPixels(*s, x0, y0, x1, y1, PixelMapper(dc, s->format).FromColorRef(brush->color), dc->Clip());
    return done(1);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    ArgList args(hdc, x, y);
    constexpr COLORREF kInvalid = 0xFFFFFFFFu;
    Dc* dc = FindDc("GetPixel", hdc);
    Surface* s = dc ? dc->Target() : nullptr;
    if (!s) return static_cast<COLORREF>(Traced("GetPixel", args, kInvalid));
    std::int64_t dx = DeviceX(*dc, x), dy = DeviceY(*dc, y);
    // Checked before the offset is formed, since a column past the right edge would otherwise read
    // from the next row.
    if (dx < 0 || dy < 0 || dx >= s->width || dy >= s->height)
        return static_cast<COLORREF>(Traced("GetPixel", args, kInvalid));
    auto at = static_cast<std::size_t>(dy * s->width + dx);
    const std::vector<bool>* clip = MaskOf(dc->Clip(), *s);
    if (clip && !(*clip)[at])
        return static_cast<COLORREF>(Traced("GetPixel", args, kInvalid));
    // Returns a colour, not the stored value: a set mono pixel reads as white, and an Index8 pixel
    // as the colour of its system slot.
    return static_cast<COLORREF>(Traced("GetPixel", args, ColorRefOf(RgbOfPixel(s->format, s->px[at]))));
}
