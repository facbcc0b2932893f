// The DLL end to end in a real Win32 window (under Wine on Linux): an
// 8192 x 8192 24-bit image in a 640 x 480 window, in chunks of the host's
// default band, each step beside a copy of the image's bytes in the same
// process, with the caches pushed out before every timed run:
//   open      open the view and paint it for the first time;
//   pagedown  PageDown until the bottom, each page painted;
//   turn      a quarter turn of the open view, painted.
// The host part is this file's: a window whose procedure hands its messages
// to DEProc, two scroll-bar controls, the section in korvalix.dll.
//
//   tessera_show_bench.exe [runs]     prints one line per step (fastest run)
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/images.h"
#include "engine/view.h"
#include "host/section.h"

namespace {

constexpr int kSide = 8192;
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;

DEViewState* g_view = nullptr;

// The engine as a host finds it: tessera.dll loaded, DEProc by its name.
typedef LRESULT(WINAPI* DEPROC)(UINT, WPARAM, LPARAM, DEViewState*);
DEPROC g_engine = nullptr;

LRESULT Engine(UINT msg, WPARAM wParam, LPARAM lParam, DEViewState* view)
{
    return g_engine(msg, wParam, lParam, view);
}

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Reads 64 MiB, twice the build machine's last-level cache.
void FlushCaches()
{
    static std::vector<std::uint64_t> buffer(std::size_t{64} << 20 >> 3, 1);
    volatile std::uint64_t sink = 0;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < buffer.size(); i += 8)
        sum += buffer[i];
    sink = sum;
    (void)sink;
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DEViewState* view = g_view;
    if (!view || !view->hWnd)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (!BeginPaint(hwnd, &ps))
            return 0;
        view->hDC = ps.hdc;
        Engine(DEM_PAINTRECT, 0, reinterpret_cast<LPARAM>(&ps.rcPaint), view);
        view->hDC = nullptr;
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        // From a scroll-bar control the position is in the high word of
        // wParam; the engine reads it from the low word of lParam.
        if (lParam && (reinterpret_cast<HWND>(lParam) == view->hHorzScroll ||
                       reinterpret_cast<HWND>(lParam) == view->hVertScroll))
            return Engine(msg, LOWORD(wParam), HIWORD(wParam), view);
        break;
    default:
        break;
    }
    return Engine(msg, wParam, lParam, view);
}

// Handles whatever the steps left queued, so that each starts afresh.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

struct Window {
    HWND hwnd = nullptr;
    HWND horz = nullptr;
    HWND vert = nullptr;

    Window()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ViewProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = "TesseraShowBench";
        RegisterClassA(&wc);
        RECT rc = {0, 0, kClientWidth, kClientHeight};
        AdjustWindowRect(&rc, WS_OVERLAPPED | WS_CAPTION, FALSE);
        hwnd = CreateWindowA("TesseraShowBench", "tessera", WS_OVERLAPPED | WS_CAPTION, 0, 0, rc.right - rc.left,
                             rc.bottom - rc.top, nullptr, nullptr, wc.hInstance, nullptr);
        horz = CreateWindowA("SCROLLBAR", "", WS_CHILD | SBS_HORZ, 0, 0, 10, 10, hwnd, nullptr, wc.hInstance, nullptr);
        vert = CreateWindowA("SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 10, 10, hwnd, nullptr, wc.hInstance, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        Pump();
    }
    ~Window() { DestroyWindow(hwnd); }
};

// A zero-filled record with its host part filled, as the host hands it over.
std::unique_ptr<DEViewState> MakeRecord(const host::SectionId& id, const Window& w)
{
    auto view = std::make_unique<DEViewState>();
    std::memset(static_cast<void*>(view.get()), 0, sizeof(DEViewState));
    view->hFilter = id.hFilter;
    view->wSection = id.wSection;
    view->pfnReadAhead = host::ReadAheadRoutine;
    view->hWnd = w.hwnd;
    view->hHorzScroll = w.horz;
    view->hVertScroll = w.vert;
    return view;
}

enum class Step { Open, PageDown, Turn };

// The step's time in seconds, or -1 where PageDown left the view where it was.
double TimeStep(Step step, const host::SectionId& id, const Window& w)
{
    std::unique_ptr<DEViewState> view = MakeRecord(id, w);
    g_view = view.get();
    InvalidateRect(w.hwnd, nullptr, TRUE);
    if (step != Step::Open) {
        Engine(DEM_OPENDISPLAY, 0, 0, view.get());
        UpdateWindow(w.hwnd);
    }
    Pump();
    FlushCaches();
    const double start = Now();
    switch (step) {
    case Step::Open:
        Engine(DEM_OPENDISPLAY, 0, 0, view.get());
        UpdateWindow(w.hwnd);
        break;
    case Step::PageDown:
        for (SHORT last = -1; view->nScrollY != last;) {
            last = view->nScrollY;
            SendMessageA(w.hwnd, WM_KEYDOWN, VK_NEXT, 0);
            UpdateWindow(w.hwnd);
        }
        // A view that never scrolled timed nothing: a window without its
        // size (no display) gives the view no range.
        if (view->nScrollY == 0) {
            Engine(DEM_CLOSEDISPLAY, 0, 0, view.get());
            g_view = nullptr;
            return -1;
        }
        break;
    case Step::Turn:
        Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE1, view.get());
        UpdateWindow(w.hwnd);
        break;
    }
    const double seconds = Now() - start;
    Engine(DEM_CLOSEDISPLAY, 0, 0, view.get());
    Pump();
    g_view = nullptr;
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const host::Image image = bench::RandomImage(kSide, kSide, 24);
    HMODULE engine = LoadLibraryA("tessera.dll");
    g_engine = engine ? reinterpret_cast<DEPROC>(GetProcAddress(engine, "DEProc")) : nullptr;
    if (!g_engine) {
        std::fprintf(stderr, "tessera_show_bench: tessera.dll or its DEProc cannot be had\n");
        return 1;
    }
    const host::SectionId id = host::AddSection(image, {64, 0}, host::Readiness::AllAtOnce);
    if (id.wSection == 0 && id.hFilter == 0) {
        std::fprintf(stderr, "tessera_show_bench: the image does not fit a section\n");
        return 1;
    }
    Engine(DEM_INITENGINE, 0, 0, nullptr);
    Window window;

    std::vector<std::uint8_t> copy(image.bits.size());
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    for (int run = 0; run < runs; ++run) {
        FlushCaches();
        const double start = Now();
        std::memcpy(copy.data(), image.bits.data(), copy.size());
        best[0] = std::min(best[0], Now() - start);
        best[1] = std::min(best[1], TimeStep(Step::Open, id, window));
        const double pagedown = TimeStep(Step::PageDown, id, window);
        if (pagedown < 0) {
            std::fprintf(stderr, "tessera_show_bench: PageDown did not scroll the view (has the window a display?)\n");
            host::RemoveSection(id);
            return 1;
        }
        best[2] = std::min(best[2], pagedown);
        best[3] = std::min(best[3], TimeStep(Step::Turn, id, window));
    }
    const char* const names[] = {"memcpy", "open", "pagedown", "turn"};
    for (int i = 0; i < 4; ++i)
        std::printf("%-9s image 8192x8192x24  %8.1f ms  %5.2f x memcpy\n", names[i], best[i] * 1e3, best[i] / best[0]);
    host::RemoveSection(id);
    return 0;
}
