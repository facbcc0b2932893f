// The host side of one view: the view window with its two scroll-bar
// controls, the view record with its host part filled, and the window
// procedure that passes the window's messages to DEProc.
//
// The window procedure: paints by BeginPaint (which erases the update region
// with the background brush), puts the paint DC in hDC and sends
// DEM_PAINTRECT with the update rectangle; passes keys, scrolling, focus,
// palette and mouse messages to DEProc; turns scroll-bar notifications
// (position in the high word of wParam, the control in lParam) into the
// engine's form (position in the low word of lParam).
#pragma once

#include <memory>

#include "engine/view.h"
#include "host/section.h"

namespace host {

// The host's call into DEProc. Each host links its own: host/engine_call.cpp
// calls the linked-in engine, a Windows host the DLL it loaded.
LRESULT CallEngine(UINT msg, WPARAM wParam, LPARAM lParam, DEViewState* view);

LRESULT CALLBACK ViewWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

struct ViewOptions {
    int clientWidth = 640;
    int clientHeight = 480;
    COLORREF background = RGB(0x80, 0x80, 0x80);
};

// Destroy a ViewHost before sim::Reset(): its window handles belong to the
// machine it was made on.
class ViewHost {
public:
    // Makes the window and the record for a section; does not open the view.
    // The first ViewHost of the process also sends DEM_INITENGINE.
    ViewHost(SectionId section, ViewOptions options = {});
    ~ViewHost();
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    DEViewState& View() { return *view_; }
    HWND Window() const { return hwnd_; }
    HWND HorzScroll() const { return hscroll_; }
    HWND VertScroll() const { return vscroll_; }
    SectionId Section() const { return section_; }
    bool IsOpen() const { return open_; }  // opened and not closed since

    // DEProc straight, as the host would call it.
    LRESULT Engine(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // A message through the view window (and so through the window procedure).
    LRESULT SendToWindow(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    void Open();                   // DEM_OPENDISPLAY; an open view is closed by the destructor
    void ReadAhead();              // one more chunk ready (read on, for a section being read), then DEM_READAHEAD
    void ReadAheadUntilFinished(); // ReadAhead until the section is finished (or nothing more comes)
    void Close();                  // DEM_CLOSEDISPLAY
    void Paint();                  // UpdateWindow: the window paints what is invalid
    void Resize(int width, int height);  // the client changes size; DEM_SIZE follows

private:
    SectionId section_;
    HWND hwnd_ = nullptr;
    HWND hscroll_ = nullptr;
    HWND vscroll_ = nullptr;
    std::unique_ptr<DEViewState> view_;
    bool open_ = false;  // closed again by the destructor
};

}  // namespace host
