// Window DCs: they draw into the client surface of their window, looked up
// at every call, within the clip mask BeginPaint gives them.
#include <memory>

#include "sim/gdi_objects.h"

namespace sim {
namespace {

struct WindowDc : gdi::Dc {
    WindowDc() : Dc(Kind::WindowDc) {}
    HWND hwnd;
    const std::vector<bool>* clip = nullptr;
    Surface* Target() override { return WindowSurface(hwnd); }
    const std::vector<bool>* Clip() const override { return clip; }
};

}  // namespace

HDC MakeWindowDc(HWND hwnd, const std::vector<bool>* clip) {
    auto dc = std::make_unique<WindowDc>();
    gdi::SetUpForScreen(*dc);
    dc->hwnd = hwnd;
    dc->clip = clip;
    return HDC(Register(std::move(dc)));
}

HWND WindowOfDc(HDC hdc) {
    auto* dc = FindAs<WindowDc>(hdc.value, Kind::WindowDc);
    return dc ? dc->hwnd : HWND(nullptr);
}

void FreeWindowDc(HDC hdc) {
    if (FindAs<WindowDc>(hdc.value, Kind::WindowDc)) Unregister(hdc.value);
}

Image Snapshot(HWND hwnd) {
    Surface* s = WindowSurface(hwnd);
    if (!s) {
        RecordBadHandle("Snapshot", hwnd.value);
        return Image{};
    }
    return gdi::ImageOf(*s);
}

}  // namespace sim
