/*
 * Builds the top-level window with the view, two scroll bars and, when interactive, a status line,
 * and keeps them arranged. FrameProc finds the Frame through the window's user data and hands
 * messages to Handle, which lays out on resizing and passes scrolling, palette changes and focus
 * to the view. Attach lends the record to both the view window and Layout, which reports the
 * view's size to the engine while a record is attached. Only one Frame can exist at a time,
 * because the view class is registered anew for each.
 */
#include "tools/winview/frame.h"

#include <algorithm>

#include "host/view_host.h"
#include "tools/view/failure.h"

namespace winview {
namespace {

constexpr char kFrameClass[] = "TesseraViewerFrame";
constexpr char kViewClass[] = "TesseraViewerView";
constexpr int kStatusHeight = 20;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

void RegisterClasses(HBRUSH viewBrush, WNDPROC frameProc) {
    static bool frameRegistered = false;
    if (!frameRegistered) {
        WNDCLASSA frame{};
        frame.lpfnWndProc = frameProc;
        frame.hInstance = Instance();
        frame.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // A system colour goes in as its index plus 1, so that index 0 is not taken for no brush.
        frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        frame.lpszClassName = kFrameClass;
        frame.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        if (!RegisterClassA(&frame)) view::Failed("cannot register the frame window class");
        frameRegistered = true;
    }
    // The view's class carries the host's background brush, which BeginPaint erases with.
    UnregisterClassA(kViewClass, Instance());
    WNDCLASSA view{};
    view.lpfnWndProc = host::ViewWndProc;
    view.hInstance = Instance();
    view.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    view.hbrBackground = viewBrush;
    view.lpszClassName = kViewClass;
    // While a window of this class exists, the unregistering above fails and so does this. On the
    // first call there is nothing to unregister, which does no harm.
    if (!RegisterClassA(&view)) view::Failed("cannot register the view window class");
}

}  // namespace

Frame::Frame(const FrameOptions& options) : interactive_(options.interactive) {
    brush_ = CreateSolidBrush(options.background);
    RegisterClasses(brush_, FrameProc);
    frame_ = CreateWindowExA(0, kFrameClass, "tessera", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 100, 100,
                             nullptr, options.menu, Instance(), nullptr);
    if (!frame_) view::Failed("cannot create the frame window");
    // Messages of the creation itself get the default answer (FrameProc finds no frame yet).
    SetWindowLongPtrA(frame_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    view_ = CreateWindowExA(0, kViewClass, "", child, 0, 0, options.viewWidth, options.viewHeight, frame_, nullptr,
                            Instance(), nullptr);
    hscroll_ = CreateWindowExA(0, "SCROLLBAR", "", child | SBS_HORZ, 0, 0, 10, 10, frame_, nullptr, Instance(), nullptr);
    vscroll_ = CreateWindowExA(0, "SCROLLBAR", "", child | SBS_VERT, 0, 0, 10, 10, frame_, nullptr, Instance(), nullptr);
    if (interactive_)
        status_ = CreateWindowExA(0, "STATIC", "", child | SS_LEFTNOWORDWRAP | SS_SUNKEN, 0, 0, 10, 10, frame_,
                                  nullptr, Instance(), nullptr);
    if (!view_ || !hscroll_ || !vscroll_ || (interactive_ && !status_)) view::Failed("cannot create the view windows");
    SetViewClient(options.viewWidth, options.viewHeight);
    ShowWindow(frame_, SW_SHOW);
    SetForegroundWindow(frame_);
    SetFocus(view_);
}

Frame::~Frame() {
    record_ = nullptr;
    // DestroyWindow sends messages while it runs; with the user data cleared, FrameProc gives them
    // the default answer and does not reach this object.
    SetWindowLongPtrA(view_, GWLP_USERDATA, 0);
    SetWindowLongPtrA(frame_, GWLP_USERDATA, 0);
    DestroyWindow(frame_);
    DeleteObject(brush_);
}

void Frame::Attach(DEViewState* record) {
    // The record is borrowed: attach null before freeing it, or Layout and the view window are
    // left with a dangling pointer.
    record_ = record;
    SetWindowLongPtrA(view_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
}

void Frame::SetViewClient(int width, int height) {
    // With 17-pixel bars and a status line, a 640 by 480 view needs a client area of 657 by 517.
    RECT rc{0, 0, width + GetSystemMetrics(SM_CXVSCROLL),
            height + GetSystemMetrics(SM_CYHSCROLL) + (interactive_ ? kStatusHeight : 0)};
    AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, GetMenu(frame_) != nullptr, 0);
    SetWindowPos(frame_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER);
    // Needed when the frame already had this size, as no WM_SIZE comes then.
    Layout();
}

void Frame::SetStatus(const std::string& text) {
    if (status_) SetWindowTextA(status_, text.c_str());
}

void Frame::Layout() {
    if (!view_) return;
    RECT client{};
    GetClientRect(frame_, &client);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int status = interactive_ ? kStatusHeight : 0;
    // A frame smaller than its bars would give a negative size, so the view keeps at least 1 pixel
    // each way.
    const int w = std::max<int>(1, client.right - bar);
    const int h = std::max<int>(1, client.bottom - barHeight - status);
    MoveWindow(view_, 0, 0, w, h, TRUE);
    MoveWindow(hscroll_, 0, h, w, barHeight, TRUE);
    MoveWindow(vscroll_, w, 0, bar, h, TRUE);
    if (status_) MoveWindow(status_, 0, h + barHeight, client.right, status, TRUE);
    // Comes after the moves, so that the engine gets the view's new client area.
    if (record_) {
        RECT rc{};
        GetClientRect(view_, &rc);
        host::CallEngine(DEM_SIZE, 0, reinterpret_cast<LPARAM>(&rc), record_);
    }
}

LRESULT CALLBACK Frame::FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Frame*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return self->Handle(msg, wParam, lParam);
}

LRESULT Frame::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        // A minimized frame has no client area, and laying out would shrink the view to 1 by 1 and
        // tell the engine so.
        if (wParam != SIZE_MINIMIZED) Layout();
        return 0;
    // The controls notify their parent, the frame; the view window's
    // procedure turns them into the engine's form.
    case WM_HSCROLL:
    case WM_VSCROLL: SendMessageA(view_, msg, wParam, lParam); return 0;
    // Only top-level windows are told of palette changes.
    case WM_QUERYNEWPALETTE: return SendMessageA(view_, msg, wParam, lParam);
    case WM_PALETTECHANGED: SendMessageA(view_, msg, wParam, lParam); return 0;
    case WM_SETFOCUS: SetFocus(view_); return 0;
    case WM_COMMAND:
        if (onCommand_) onCommand_(LOWORD(wParam));
        return 0;
    // The window itself stays until the Frame is destroyed; closing only posts WM_QUIT.
    case WM_CLOSE: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(frame_, msg, wParam, lParam);
    }
}

void PumpMessagesButPaint() {
    MSG msg;
    const auto pump = [&](UINT first, UINT last) {
        while (PeekMessageA(&msg, nullptr, first, last, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    };
    // A filter is one continuous range, so two of them go round WM_PAINT, which stays pending as
    // long as the window has an invalid area.
    pump(0, WM_PAINT - 1);
    pump(WM_PAINT + 1, 0xFFFFFFFF);
}

}  // namespace winview
