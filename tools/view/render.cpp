#include "tools/view/render.h"

#include <cstring>
#include <memory>

#include "display/render.h"
#include "tools/view/failure.h"

namespace view {
namespace {

LPARAM Param(DERenderRequest& request) { return reinterpret_cast<LPARAM>(&request); }

// A zeroed record that shares the displayed record's host part: the window,
// the scroll bars and the section, but no open display.
std::unique_ptr<DEViewState> FreshRecord(const DEViewState& displayed) {
    auto fresh = std::make_unique<DEViewState>();  // value-initialized: all zero
    // The host part is plain bytes at fixed offsets: copy it as such.
    std::memcpy(static_cast<void*>(fresh.get()), &displayed, DE_ENGINE_PART_OFFSET);
    return fresh;
}

// Output pixels for the rectangle at the scale, refused when unreasonable.
Size OutputSize(const RECT& rc, int scale) {
    const long long w = (static_cast<long long>(rc.right) - rc.left) * scale;
    const long long h = (static_cast<long long>(rc.bottom) - rc.top) * scale;
    const std::string shape = std::to_string(w) + " x " + std::to_string(h);
    if (w <= 0 || h <= 0)
        Failed("render: the rectangle (" + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
               std::to_string(rc.right) + "," + std::to_string(rc.bottom) + ") is empty");
    if (w * h > kMaxRenderPixels)
        BadUsage("render: an output of " + shape + " pixels is more than " + std::to_string(kMaxRenderPixels) +
                 " (choose a smaller --render-rect or --render-scale)");
    return {static_cast<int>(w), static_cast<int>(h)};
}

// An output DC whose mapping puts the rectangle's top-left corner at its
// origin and draws each image pixel as a scale x scale block.
HDC MakeOutputDC(const RECT& rc, int scale, Size size) {
    sim::CallerScope host(sim::Caller::Host);
    HDC dc = sim::CreateOutputDC(size.width, size.height);
    if (!dc) Failed("render: no output device context of " + std::to_string(size.width) + " x " +
                    std::to_string(size.height) + " pixels");
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, rc.left, rc.top, nullptr);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, scale, scale, nullptr);
    return dc;
}

}  // namespace

sim::Image Render(host::ViewHost& viewHost, const RenderSpec& spec) {
    DEViewState& displayed = viewHost.View();
    std::unique_ptr<DEViewState> fresh;
    if (spec.renderOnly) fresh = FreshRecord(displayed);
    DEViewState* view = spec.renderOnly ? fresh.get() : &displayed;

    RECT rc{};
    DERenderRequest request;
    std::memset(&request, 0, sizeof request);
    request.lprcRender = &rc;
    request.bRenderOnly = spec.renderOnly ? TRUE : FALSE;

    host::CallEngine(DEM_GETRENDEREXTENT, 0, Param(request), view);
    host::CallEngine(DEM_SETRENDERRECT, 0, Param(request), view);
    if (spec.rect) rc = RECT{spec.rect->left, spec.rect->top, spec.rect->right, spec.rect->bottom};

    Size size;
    try {
        size = OutputSize(rc, spec.scale);
    } catch (...) {
        // A record opened for rendering alone is closed by its band; without one, close it here.
        if (spec.renderOnly) host::CallEngine(DEM_CLOSEDISPLAY, 0, 0, view);
        throw;
    }
    HDC dc = MakeOutputDC(rc, spec.scale, size);
    const HDC saved = view->hDC;
    view->hDC = dc;
    host::CallEngine(DEM_RENDERBAND, 0, Param(request), view);
    view->hDC = saved;

    sim::Image picture = sim::Snapshot(dc);
    sim::CallerScope host(sim::Caller::Host);
    sim::DeleteOutputDC(dc);
    return picture;
}

}  // namespace view
