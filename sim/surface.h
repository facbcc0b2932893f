// Pixel storage shared by the parts of the simulation (internal to sim/).
#pragma once

#include <cstdint>
#include <vector>

#include "sim/win32.h"

namespace sim {

enum class PixelFormat {
    Mono,    // 0 black, 1 white
    Rgb,     // 0x00RRGGBB
    Index8,  // a system-palette index (the palette device)
};

struct Surface {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgb;
    std::vector<std::uint32_t> px;  // row-major, top row first

    void Resize(int w, int h, std::uint32_t fill) {
        width = w;
        height = h;
        px.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t& At(int x, int y) { return px[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t At(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
};

// A clip mask when it still fits the surface, else null: a mask of another
// size (the window has been resized since) is no mask of this surface.
inline const std::vector<bool>* MaskOf(const std::vector<bool>* clip, const Surface& s) {
    return clip && clip->size() == s.px.size() ? clip : nullptr;
}

// ---- seams between USER (sim/user*.cpp) and GDI (sim/gdi*.cpp) -------------------------

// USER: the client surface of a window, or null for an unknown handle.
Surface* WindowSurface(HWND hwnd);

// GDI: a window DC drawing into a window's client surface. clip, when given,
// is a row-major mask of the client (BeginPaint's update region) that stays
// valid until FreeWindowDc; drawing outside it is discarded.
HDC MakeWindowDc(HWND hwnd, const std::vector<bool>* clip);
// GDI: the window a window DC was made for (null if hdc is no window DC).
HWND WindowOfDc(HDC hdc);
void FreeWindowDc(HDC hdc);
// GDI: fills rc (client pixels) of a window surface with a colour in the
// screen's format, within the mask when one is given. Not traced.
void FillSurface(Surface& surface, const RECT& rc, COLORREF color, const std::vector<bool>* clip);
// GDI: the pixel format of the screen device.
PixelFormat ScreenFormat();
// GDI: the screen format of a colour (system-palette nearest on the palette device).
std::uint32_t ScreenPixel(COLORREF color);

}  // namespace sim
