// USER: what a scroll-bar control looks like. The control draws into its
// own surface in the screen's format, so that a picture of the view window
// with its controls comes from the simulated screen alone.
//
// The look is a plain one of our own: raised grey arrow buttons with a
// black glyph (grey when disabled), a checkered trough, and a raised square
// thumb. All its colours are among the palette device's static colours, so
// both devices show them exactly.
#include <algorithm>

#include "sim/user_window.h"

namespace sim {
namespace {

constexpr COLORREF kFace = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kLight = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kShadow = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kGlyph = RGB(0x00, 0x00, 0x00);

// The control's pixels seen along its axis: `along` runs from its left or
// top end, `across` over its thickness.
struct AxisView {
    Surface& s;
    bool horizontal;

    int Length() const { return horizontal ? s.width : s.height; }
    int Thickness() const { return horizontal ? s.height : s.width; }
    void Put(int along, int across, COLORREF c) {
        const int x = horizontal ? along : across;
        const int y = horizontal ? across : along;
        if (s.Contains(x, y)) s.At(x, y) = ScreenPixel(c);
    }
};

// A raised button face over the rectangle: light on its top and left edges,
// shadow on its bottom and right edges.
void Raised(Surface& s, const RECT& rc) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    FillSurface(s, rc, kFace, nullptr);
    FillSurface(s, RECT{rc.left, rc.top, rc.right, rc.top + 1}, kLight, nullptr);
    FillSurface(s, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, kLight, nullptr);
    FillSurface(s, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, kShadow, nullptr);
    FillSurface(s, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, kShadow, nullptr);
}

// An arrow button from `from` to `to` along the axis (to > from), with a
// triangle pointing to its outer end.
void Arrow(AxisView v, int from, int to, bool pointsUp, COLORREF glyph) {
    const RECT box = v.horizontal ? RECT{from, 0, to, v.Thickness()} : RECT{0, from, v.Thickness(), to};
    Raised(v.s, box);
    const int size = std::min(to - from, v.Thickness());
    const int rows = std::max(1, size / 4);  // the triangle's height along the axis
    const int mid = v.Thickness() / 2;
    const int tip = from + (to - from - rows) / 2;
    for (int k = 0; k < rows; ++k) {
        const int along = pointsUp ? tip + k : tip + rows - 1 - k;
        for (int across = mid - k; across <= mid + k; ++across) v.Put(along, across, glyph);
    }
}

// Where the thumb starts along the axis for a position, in a trough whose
// free run (trough length less the thumb) is `run` pixels.
int ThumbStart(int troughStart, int run, int min, int max, int pos) {
    const std::int64_t range = std::int64_t{max} - min;
    return troughStart + static_cast<int>((std::int64_t{run} * (pos - min) + range / 2) / range);
}

}  // namespace

ScrollBarParts PartsOf(const Window& bar) {
    const Surface& s = bar.surface;
    const int length = bar.horizontal ? s.width : s.height;
    const int thickness = bar.horizontal ? s.height : s.width;
    const int arrow = std::min(thickness, length / 2);
    const int troughStart = arrow;
    const int troughEnd = length - arrow;
    const int thumbLength = thickness;
    const int run = troughEnd - troughStart - thumbLength;
    const bool hasThumb = bar.enabled && bar.scrollMax > bar.scrollMin && run > 0;

    int thumbStart = troughStart, thumbEnd = troughStart;
    if (hasThumb) {
        const int pos = bar.tracking ? bar.trackPos : bar.scrollPos;
        thumbStart = ThumbStart(troughStart, run, bar.scrollMin, bar.scrollMax, pos);
        thumbEnd = thumbStart + thumbLength;
    }
    // Spans along the axis become rectangles across the whole thickness.
    auto span = [&](int from, int to) {
        return bar.horizontal ? RECT{from, 0, to, thickness} : RECT{0, from, thickness, to};
    };
    return ScrollBarParts{span(0, arrow), span(troughStart, thumbStart), span(thumbStart, thumbEnd),
                          span(thumbEnd, troughEnd), span(troughEnd, length)};
}

int PositionForThumbAt(const Window& bar, int thumbStart) {
    const ScrollBarParts parts = PartsOf(bar);
    const RECT& up = parts.lineUp;
    const int troughStart = bar.horizontal ? up.right : up.bottom;
    const int troughEnd = bar.horizontal ? parts.lineDown.left : parts.lineDown.top;
    const int thickness = bar.horizontal ? bar.surface.height : bar.surface.width;
    const int run = troughEnd - troughStart - thickness;
    if (run <= 0 || bar.scrollMax <= bar.scrollMin) return bar.scrollPos;
    const std::int64_t offset = std::clamp(thumbStart - troughStart, 0, run);
    const std::int64_t range = std::int64_t{bar.scrollMax} - bar.scrollMin;
    return bar.scrollMin + static_cast<int>((offset * range + run / 2) / run);
}

void RedrawScrollBar(Window& bar) {
    Surface& s = bar.surface;
    if (s.width <= 0 || s.height <= 0) return;
    AxisView v{s, bar.horizontal};
    const ScrollBarParts parts = PartsOf(bar);

    // The trough: a checker of face and light.
    for (int along = 0; along < v.Length(); ++along)
        for (int across = 0; across < v.Thickness(); ++across)
            v.Put(along, across, (along + across) % 2 ? kLight : kFace);

    const COLORREF glyph = bar.enabled ? kGlyph : kShadow;
    const int length = v.Length();
    const int arrow = bar.horizontal ? parts.lineUp.right : parts.lineUp.bottom;
    Arrow(v, 0, arrow, true, glyph);
    Arrow(v, length - arrow, length, false, glyph);
    Raised(s, parts.thumb);
}

ScrollBarParts ScrollBarLayout(HWND scrollBar) {
    Window* w = LookupWindow(scrollBar);
    if (!w || !w->isScrollBar) {
        RecordBadHandle("ScrollBarLayout", scrollBar.value, ERROR_INVALID_WINDOW_HANDLE);
        return ScrollBarParts{};
    }
    return PartsOf(*w);
}

}  // namespace sim
