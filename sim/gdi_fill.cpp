// Filling rectangles and reading single pixels.
#include <algorithm>

#include "sim/gdi_objects.h"

namespace sim {

void FillSurface(Surface& surface, const RECT& rc, COLORREF color, const std::vector<bool>* clip) {
    if (clip && clip->size() != surface.px.size()) clip = nullptr;
    std::uint32_t px = ScreenPixel(color);
    int left = std::max<LONG>(rc.left, 0), right = std::min<LONG>(rc.right, surface.width);
    int top = std::max<LONG>(rc.top, 0), bottom = std::min<LONG>(rc.bottom, surface.height);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            std::size_t at = static_cast<std::size_t>(y) * surface.width + x;
            if (!clip || (*clip)[at]) surface.px[at] = px;
        }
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
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max<std::int64_t>(x0, 0);
    y0 = std::max<std::int64_t>(y0, 0);
    x1 = std::min<std::int64_t>(x1, s->width);
    y1 = std::min<std::int64_t>(y1, s->height);
    const std::vector<bool>* clip = dc->Clip();
    if (clip && clip->size() != s->px.size()) clip = nullptr;
    std::uint32_t px = PixelMapper(dc, s->format).FromColorRef(brush->color);
    for (std::int64_t y = y0; y < y1; ++y)
        for (std::int64_t x = x0; x < x1; ++x) {
            auto at = static_cast<std::size_t>(y * s->width + x);
            if (!clip || (*clip)[at]) s->px[at] = px;
        }
    return done(1);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    ArgList args(hdc, x, y);
    constexpr COLORREF kInvalid = 0xFFFFFFFFu;
    Dc* dc = FindDc("GetPixel", hdc);
    Surface* s = dc ? dc->Target() : nullptr;
    if (!s) return static_cast<COLORREF>(Traced("GetPixel", args, kInvalid));
    std::int64_t dx = DeviceX(*dc, x), dy = DeviceY(*dc, y);
    if (dx < 0 || dy < 0 || dx >= s->width || dy >= s->height)
        return static_cast<COLORREF>(Traced("GetPixel", args, kInvalid));
    auto at = static_cast<std::size_t>(dy * s->width + dx);
    const std::vector<bool>* clip = dc->Clip();
    if (clip && clip->size() == s->px.size() && !(*clip)[at])
        return static_cast<COLORREF>(Traced("GetPixel", args, kInvalid));
    return static_cast<COLORREF>(Traced("GetPixel", args, ColorRefOf(RgbOfPixel(s->format, s->px[at]))));
}
