// winview's windows: a frame window holding the view window, the view's two
// scroll-bar controls and, in the interactive viewer, a menu and a status
// line. The frame passes the controls' notifications and the palette
// messages (which only top-level windows get) to the view window, and tells
// the engine the view's new client size (DEM_SIZE) whenever it lays it out.
#pragma once

#include <functional>
#include <string>

#include "engine/view.h"

namespace winview {

struct FrameOptions {
    int viewWidth = 640;  // the view window's client area
    int viewHeight = 480;
    COLORREF background = RGB(0x80, 0x80, 0x80);  // the view window's class brush
    bool interactive = false;                     // menu and status line
    HMENU menu = nullptr;
};

class Frame {
public:
    explicit Frame(const FrameOptions& options);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    HWND Window() const { return frame_; }
    HWND View() const { return view_; }
    HWND HorzScroll() const { return hscroll_; }
    HWND VertScroll() const { return vscroll_; }

    // The record the view window passes its messages to DEProc with; null
    // detaches it. DEM_SIZE goes to an attached record on every layout.
    void Attach(DEViewState* record);
    // Sizes the frame so that the view's client area is width x height.
    void SetViewClient(int width, int height);
    void SetStatus(const std::string& text);
    // Menu and accelerator commands (WM_COMMAND's identifier).
    void OnCommand(std::function<void(int)> handler) { onCommand_ = std::move(handler); }

private:
    static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void Layout();

    bool interactive_;
    HBRUSH brush_ = nullptr;
    HWND frame_ = nullptr;
    HWND view_ = nullptr;
    HWND hscroll_ = nullptr;
    HWND vscroll_ = nullptr;
    HWND status_ = nullptr;
    DEViewState* record_ = nullptr;
    std::function<void(int)> onCommand_;
};

// Dispatches every message waiting for this thread except paints, so that a
// scripted run paints only where its steps say.
void PumpMessagesButPaint();

}  // namespace winview
