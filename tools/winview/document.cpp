#include "tools/winview/document.h"

#include "host/view_host.h"
#include "tools/view/failure.h"

namespace winview {

Document::Document(Frame& frame, host::Image image, std::string name, host::ChunkGeometry geometry,
                   host::Readiness readiness)
    : frame_(frame), image_(std::move(image)), name_(std::move(name)) {
    const std::uint64_t chunks = host::ChunkCount(image_.width, image_.height, image_.bitsPerPixel, geometry);
    if (chunks > 65535)
        view::BadUsage("--chunk-rows/--chunk-cols: " + std::to_string(chunks) +
                       " chunks, more than a section holds (65535)");
    section_ = host::AddSection(image_, geometry, readiness);
    if (section_.wSection == 0) view::Failed(name_ + ": the host library could not hold the image as a section");
    DEViewState* v = record_.Get();
    v->hFilter = section_.hFilter;
    v->wSection = section_.wSection;
    v->pfnReadAhead = host::ReadAheadRoutine;
    v->hWnd = frame_.View();
    v->hHorzScroll = frame_.HorzScroll();
    v->hVertScroll = frame_.VertScroll();
    v->hDC = nullptr;
    frame_.Attach(v);
}

Document::~Document() {
    if (open_) Close();
    frame_.Attach(nullptr);
    host::RemoveSection(section_);
}

LRESULT Document::Engine(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return host::CallEngine(msg, wParam, lParam, record_.Get());
}

void Document::Open() {
    InvalidateRect(frame_.View(), nullptr, TRUE);
    Engine(DEM_OPENDISPLAY);
    open_ = true;
}

void Document::ReadAhead() {
    host::ReadAhead(section_);
    Engine(DEM_READAHEAD);
}

void Document::Close() {
    Engine(DEM_CLOSEDISPLAY);
    open_ = false;
}

POINT Document::DisplayedSize() const {
    LONG pair[2] = {0, 0};
    Engine(DEM_GETIMAGESIZE, 0, reinterpret_cast<LPARAM>(pair));
    return POINT{pair[0], pair[1]};
}

POINT Document::ScrollPosition() const {
    LONG pair[2] = {0, 0};
    Engine(DEM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(pair));
    return POINT{pair[0], pair[1]};
}

}  // namespace winview
