/*
 * Puts the view window, its two scroll bars and a corner box together as one picture, and maps
 * points of that picture back to a bar's own pixels. Positions are not stored but worked out from
 * the client area at each call, so they follow a resize at once. The bars' own sizes change only
 * when Fit runs.
 */
#include "tools/view/show_frame.h"

#include <algorithm>
#include <cstring>

namespace view {
namespace {

// The size box shows the bars' face colour, as a desktop's does.
constexpr COLORREF kBoxColor = RGB(0xC0, 0xC0, 0xC0);

// Copies a picture into a larger one with its top-left corner at (left, top).
void Place(sim::Image& into, const sim::Image& picture, int left, int top) {
    // Clips at the right edge: a picture 40 wide at left = 100 in a target 116 wide copies 16
    // pixels a row. A width of zero or less must return, as the cast to size_t below would make a
    // negative one huge.
    const int w = std::min(picture.width, into.width - left);
    if (w <= 0) return;
    for (int y = 0; y < picture.height && top + y < into.height; ++y) {
        // Rows are packed at 3 bytes a pixel without padding. Neither left nor top may be
        // negative, since only the right and bottom edges are clipped.
        const auto from = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) * 3;
        const auto to = (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(into.width) +
                         static_cast<std::size_t>(left)) * 3;
        std::memcpy(into.rgb.data() + to, picture.rgb.data() + from, static_cast<std::size_t>(w) * 3);
    }
}

}  // namespace

Frame::Frame(host::ViewHost& viewHost) : viewHost_(viewHost) {
    sim::CallerScope host(sim::Caller::Host);
    sim::WindowDesc box;
    box.clientWidth = kBarThickness;
    box.clientHeight = kBarThickness;
    box.background = kBoxColor;
    sizeBox_ = sim::CreateWindow(box);  // a new window is filled with its background
    Fit();
}

Frame::~Frame() {
    sim::CallerScope host(sim::Caller::Host);
    DestroyWindow(sizeBox_);
}

Size Frame::Client() const {
    sim::CallerScope host(sim::Caller::Host);
    RECT rc{};
    GetClientRect(viewHost_.Window(), &rc);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

// Must run after the client area changes size, or Compose places bars of the old length at the new
// origins. A client of 400 x 300 gets bars of 400 x 16 and 16 x 300.
void Frame::Fit() {
    const Size client = Client();
    sim::CallerScope host(sim::Caller::Host);
    sim::ResizeClient(viewHost_.HorzScroll(), client.width, kBarThickness);
    sim::ResizeClient(viewHost_.VertScroll(), kBarThickness, client.height);
}

Size Frame::Outer() const {
    const Size client = Client();
    return {client.width + kBarThickness, client.height + kBarThickness};
}

// Undoes Outer: 416 x 316 gives 400 x 300. Below 17 pixels a side the result stays at 1, and Outer
// then gives back 17.
Size Frame::ClientFor(Size outer) {
    return {std::max(1, outer.width - kBarThickness), std::max(1, outer.height - kBarThickness)};
}

sim::Image Frame::Compose() const {
    const Size outer = Outer();
    sim::Image frame;
    frame.width = outer.width;
    frame.height = outer.height;
    frame.rgb.assign(static_cast<std::size_t>(outer.width) * static_cast<std::size_t>(outer.height) * 3, 0);
    for (HWND window : {viewHost_.Window(), viewHost_.VertScroll(), viewHost_.HorzScroll(), sizeBox_}) {
        const POINT at = Origin(window);
        Place(frame, sim::Snapshot(window), at.x, at.y);
    }
    return frame;
}

POINT Frame::Origin(HWND window) const {
    const Size client = Client();
    if (window == viewHost_.VertScroll()) return {client.width, 0};
    if (window == viewHost_.HorzScroll()) return {0, client.height};
    if (window == sizeBox_) return {client.width, client.height};
    return {0, 0};
}

Frame::BarPoint Frame::InBar(HWND bar, int x, int y) const {
    // A null handle or another window gives a BarPoint whose bar is null.
    if (bar != viewHost_.VertScroll() && bar != viewHost_.HorzScroll()) return {};
    const POINT origin = Origin(bar);
    // The result is not clipped: with a client 400 wide, x = 390 is -10 in the vertical bar.
    return {bar, x - origin.x, y - origin.y};
}

Frame::BarPoint Frame::BarAt(int x, int y) const {
    const Size client = Client();
    // Each range leaves out its end, so a point in the corner box matches neither bar.
    if (x >= client.width && x < client.width + kBarThickness && y >= 0 && y < client.height)
        return InBar(viewHost_.VertScroll(), x, y);
    if (y >= client.height && y < client.height + kBarThickness && x >= 0 && x < client.width)
        return InBar(viewHost_.HorzScroll(), x, y);
    return {};
}

}  // namespace view
