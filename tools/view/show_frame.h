// The view window's frame as this host lays it out: the client area at the
// top left, the vertical scroll bar along its right edge, the horizontal one
// along its bottom edge, and a size box in the corner between them. The live
// window shows it, and so do the pictures of a run with --frame; every pixel
// of it comes from a simulated window, so the two never disagree.
#pragma once

#include "host/view_host.h"
#include "sim/sim.h"
#include "tools/view/values.h"

namespace view {

// The bars' thickness, as a desktop's default scroll bars have it.
inline constexpr int kBarThickness = 16;

class Frame {
public:
    // Makes the size box and lays the bars out beside the client area.
    explicit Frame(host::ViewHost& viewHost);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // The bars and the size box follow the client area's size.
    void Fit();
    Size Outer() const;
    // The client area that a frame of this size leaves, at least 1 x 1.
    static Size ClientFor(Size outer);
    // What the frame shows: the windows' pixels in their places.
    sim::Image Compose() const;

    // A frame pixel in one scroll bar's own pixels; `bar` is null when the
    // point lies on neither bar (for a point outside the frame too).
    struct BarPoint {
        HWND bar = nullptr;
        int x = 0;
        int y = 0;
    };
    BarPoint BarAt(int x, int y) const;
    // A frame pixel in the given bar's pixels, wherever it lies (a drag).
    BarPoint InBar(HWND bar, int x, int y) const;
    // Where one of the frame's windows (the view window, a bar) has its top left.
    POINT Origin(HWND window) const;

private:
    Size Client() const;

    host::ViewHost& viewHost_;
    HWND sizeBox_ = nullptr;
};

}  // namespace view
