#include "tools/winview/render.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "display/render.h"
#include "host/view_host.h"
#include "tools/view/failure.h"

namespace winview {
namespace {

// The most output pixels a scripted render may have, as tessera-view allows.
constexpr long long kMaxRenderPixels = 64LL << 20;

// A request whose rectangle lives beside it.
struct Request {
    RECT rc{};
    DERenderRequest record{};

    explicit Request(bool renderOnly) {
        std::memset(&record, 0, sizeof record);
        record.lprcRender = &rc;
        record.bRenderOnly = renderOnly ? TRUE : FALSE;
    }
    LPARAM Param() { return reinterpret_cast<LPARAM>(&record); }
};

// DEM_GETRENDEREXTENT then DEM_SETRENDERRECT: the rectangle the engine offers.
void AskExtent(Request& request, DEViewState* view) {
    host::CallEngine(DEM_GETRENDEREXTENT, 0, request.Param(), view);
    host::CallEngine(DEM_SETRENDERRECT, 0, request.Param(), view);
}

// DEM_RENDERBAND into dc, lent through the record's hDC for the call only.
void Band(Request& request, DEViewState* view, HDC dc) {
    const HDC saved = view->hDC;
    view->hDC = dc;
    host::CallEngine(DEM_RENDERBAND, 0, request.Param(), view);
    view->hDC = saved;
}

}  // namespace

Picture RenderToPicture(const ViewRecord& displayed, const view::RenderSpec& spec) {
    std::optional<ViewRecord> fresh;
    if (spec.renderOnly) fresh.emplace(displayed.FreshCopyOfHostPart());
    DEViewState* view = fresh ? fresh->Get() : displayed.Get();

    Request request(spec.renderOnly);
    AskExtent(request, view);
    const RECT& rc = request.rc;
    if (spec.rect) request.rc = RECT{spec.rect->left, spec.rect->top, spec.rect->right, spec.rect->bottom};
    const long long w = (static_cast<long long>(rc.right) - rc.left) * spec.scale;
    const long long h = (static_cast<long long>(rc.bottom) - rc.top) * spec.scale;
    if (w <= 0 || h <= 0 || w * h > kMaxRenderPixels) {
        // A record opened for rendering alone is closed by its band; without one, close it here.
        if (spec.renderOnly) host::CallEngine(DEM_CLOSEDISPLAY, 0, 0, view);
        view::Failed("render: an output of " + std::to_string(w) + " x " + std::to_string(h) +
                     " pixels is empty or larger than " + std::to_string(kMaxRenderPixels));
    }
    DibCanvas canvas(static_cast<int>(w), static_cast<int>(h), RGB(255, 255, 255));
    // The rectangle's top-left corner at the output's origin, each image pixel a scale x scale block.
    SetMapMode(canvas.Dc(), MM_ANISOTROPIC);
    SetWindowOrgEx(canvas.Dc(), rc.left, rc.top, nullptr);
    SetWindowExtEx(canvas.Dc(), 1, 1, nullptr);
    SetViewportExtEx(canvas.Dc(), spec.scale, spec.scale, nullptr);
    Band(request, view, canvas.Dc());
    return canvas.Read();
}

bool RenderToPrinter(const ViewRecord& displayed, HDC printer, const char* title) {
    DEViewState* view = displayed.Get();
    Request request(false);
    AskExtent(request, view);
    const RECT rc = request.rc;
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return false;

    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title;
    if (StartDocA(printer, &doc) <= 0) return false;
    if (StartPage(printer) <= 0) {
        AbortDoc(printer);
        return false;
    }
    // As large as the printable area allows, keeping the image's shape.
    const int pageW = GetDeviceCaps(printer, HORZRES);
    const int pageH = GetDeviceCaps(printer, VERTRES);
    const bool widthLimits = static_cast<long long>(pageW) * h <= static_cast<long long>(pageH) * w;
    const int outW = widthLimits ? pageW : static_cast<int>(static_cast<long long>(pageH) * w / h);
    const int outH = widthLimits ? static_cast<int>(static_cast<long long>(pageW) * h / w) : pageH;
    SetMapMode(printer, MM_ANISOTROPIC);
    SetWindowOrgEx(printer, rc.left, rc.top, nullptr);
    SetWindowExtEx(printer, w, h, nullptr);
    SetViewportExtEx(printer, std::max(outW, 1), std::max(outH, 1), nullptr);
    Band(request, view, printer);
    EndPage(printer);
    return EndDoc(printer) > 0;
}

}  // namespace winview
