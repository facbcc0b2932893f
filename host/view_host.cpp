// One view as the tests and the Linux viewer hold it: the simulated window
// and controls, the record with its host part filled, and the engine calls.
#include <cstring>

#include "host/host_caller.h"
#include "host/view_host.h"
#include "sim/sim.h"

namespace host {

ViewHost::ViewHost(SectionId section, ViewOptions options) : section_(section) {
    HOST_SCOPE();
    sim::WindowDesc desc;
    desc.clientWidth = options.clientWidth;
    desc.clientHeight = options.clientHeight;
    desc.wndProc = ViewWndProc;
    desc.background = options.background;
    hwnd_ = sim::CreateWindow(desc);
    hscroll_ = sim::CreateScrollBar(hwnd_, true);
    vscroll_ = sim::CreateScrollBar(hwnd_, false);

    // The engine requires its part of the record all zero the first time.
    view_ = std::make_unique<DEViewState>();
    std::memset(static_cast<void*>(view_.get()), 0, sizeof(DEViewState));
    view_->hFilter = section.hFilter;
    view_->wSection = section.wSection;
    view_->pfnReadAhead = ReadAheadRoutine;
    view_->hWnd = hwnd_;
    view_->hHorzScroll = hscroll_;
    view_->hVertScroll = vscroll_;
    view_->hDC = nullptr;
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view_.get()));

    // The colour-cube tables are the engine's module-wide state.
    static bool engineReady = false;
    if (!engineReady) {
        CallEngine(DEM_INITENGINE, 0, 0, view_.get());
        engineReady = true;
    }
}

ViewHost::~ViewHost() {
    if (open_) Close();
    HOST_SCOPE();
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(vscroll_);
    DestroyWindow(hscroll_);
    DestroyWindow(hwnd_);
}

LRESULT ViewHost::Engine(UINT msg, WPARAM wParam, LPARAM lParam) { return CallEngine(msg, wParam, lParam, view_.get()); }

LRESULT ViewHost::SendToWindow(UINT msg, WPARAM wParam, LPARAM lParam) {
    HOST_SCOPE();
    return SendMessageA(hwnd_, msg, wParam, lParam);
}

void ViewHost::Open() {
    Engine(DEM_OPENDISPLAY);
    open_ = true;
}

void ViewHost::ReadAhead() {
    host::ReadAhead(section_);
    Engine(DEM_READAHEAD);
}

void ViewHost::ReadAheadUntilFinished() {
    // A reading cut short finishes the section without a chunk more; the
    // engine is told all the same, so that the view becomes ready.
    while (!Finished(section_)) {
        const bool more = host::ReadAhead(section_);
        Engine(DEM_READAHEAD);
        if (!more && !Finished(section_)) break;
    }
}

void ViewHost::Close() {
    Engine(DEM_CLOSEDISPLAY);
    open_ = false;
}

void ViewHost::Paint() {
    HOST_SCOPE();
    UpdateWindow(hwnd_);
}

void ViewHost::Resize(int width, int height) {
    HOST_SCOPE();
    sim::ResizeClient(hwnd_, width, height);
    RECT client{};
    GetClientRect(hwnd_, &client);
    Engine(DEM_SIZE, 0, reinterpret_cast<LPARAM>(&client));
}

}  // namespace host
