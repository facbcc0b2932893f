/*
 * Ties one image's section to a view record and a frame window, and sends the engine its messages
 * with that record. Construction fills the host fields and attaches the record; Open, ReadAhead or
 * ReadBand, and Close then drive the view. The engine has to be loaded first, since the record
 * takes its size from it, and the frame has to outlive the document.
 */
#include "tools/winview/document.h"

#include "host/view_host.h"

namespace winview {

Document::Document(Frame& frame, view::Shown shown) : frame_(frame), shown_(std::move(shown)) {
    DEViewState* v = record_.Get();
    v->hFilter = shown_.section.hFilter;
    v->wSection = shown_.section.wSection;
    v->pfnReadAhead = host::ReadAheadRoutine;
    v->hWnd = frame_.View();
    v->hHorzScroll = frame_.HorzScroll();
    v->hVertScroll = frame_.VertScroll();
    v->hDC = nullptr;
    frame_.Attach(v);
}

Document::~Document() {
    // The close message still needs the record, so it goes out before the record is detached and
    // freed.
    if (open_) Close();
    frame_.Attach(nullptr);
    host::RemoveSection(shown_.section);  // the reader lets go of it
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
    host::ReadAhead(shown_.section);
    Engine(DEM_READAHEAD);
}

int Document::ReadBand() {
    if (!Arriving()) return 0;
    const int ready = shown_.reader->Step();
    if (ready > 0) Engine(DEM_READAHEAD);
    return ready;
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
