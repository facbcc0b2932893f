// What a paint costs as the chunk count grows: one 3840 x 4369 8-bit image
// cut into 64, 4,096 and 65,535 chunks, a 640 x 480 window scrolled to the
// middle, the whole window painted again and again. Every visible tile
// beyond the eight bitmaps is realized on each paint (its chunk taken,
// turned into a bitmap) at the cost of another's bitmap, so a paint costs
// the visibility pass over the table plus a realization per visible tile.
// The counters give the visible tiles, the visibility pass's time alone, and
// the rest of the paint per visible tile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench/images.h"
#include "host/section.h"
#include "host/view_host.h"
#include "ingest/tiles.h"
#include "sim/sim.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 4369;  // 17 x 257: 65,535 one-row chunks of 256 pixels

struct Chunking {
    int chunks;
    host::ChunkGeometry geometry;
};

// 64 bands of 69 rows; the same bands cut into 64 columns of 60 pixels;
// one-row chunks of 256 pixels.
const Chunking kChunkings[] = {{64, {69, 0}}, {4096, {69, 60}}, {65535, {1, 256}}};

const host::Image& TheImage()
{
    static const host::Image image = bench::RandomImage(kWidth, kHeight, 8);
    return image;
}

// An open view of the image in this chunking, scrolled to the middle.
struct OpenView {
    host::SectionId id;
    std::unique_ptr<host::ViewHost> view;

    explicit OpenView(const Chunking& c)
    {
        sim::Reset(sim::Device::TrueColor);
        id = host::AddSection(TheImage(), c.geometry, host::Readiness::AllAtOnce);
        view = std::make_unique<host::ViewHost>(id);
        view->Open();
        view->Engine(WM_VSCROLL, SB_THUMBPOSITION, (kHeight - 480) / 2);
        view->Engine(WM_HSCROLL, SB_THUMBPOSITION, (kWidth - 640) / 2);
        view->Paint();
    }
    ~OpenView()
    {
        view.reset();
        host::RemoveSection(id);
        sim::ClearTrace();
    }
};

int VisibleTiles(const DEViewState& view)
{
    int n = 0;
    for (int i = 0; i < view.wTileCount; ++i)
        n += view.lpTiles[i].bVisible ? 1 : 0;
    return n;
}

// Seconds of one visibility pass over the view's table, the part of a paint
// that grows with the chunk count; the fastest of a few.
double MarkSeconds(DEViewState& view)
{
    const RECT rc = {view.nScrollX, view.nScrollY, view.nScrollX + 640, view.nScrollY + 480};
    double best = 1e9;
    for (int i = 0; i < 20; ++i) {
        sim::CallerScope engine(sim::Caller::Engine);
        const auto start = std::chrono::steady_clock::now();
        DEMarkVisibleTiles(&view, &rc);
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        sim::ClearTrace();
    }
    return best;
}

void Paint(benchmark::State& state, Chunking c)
{
    OpenView open(c);
    HWND window = open.view->Window();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        InvalidateRect(window, nullptr, FALSE);
        open.view->Paint();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        sim::ClearTrace();
        state.ResumeTiming();
    }
    DEViewState& view = open.view->View();
    const int visible = VisibleTiles(view);
    const double pass = MarkSeconds(view);
    const double paint = total / static_cast<double>(state.iterations());
    state.counters["chunks"] = c.chunks;
    state.counters["visible_tiles"] = visible;
    state.counters["pass_us"] = pass * 1e6;
    // The rest of the paint, shared among the tiles it drew.
    state.counters["us_per_visible_tile"] = (paint - pass) * 1e6 / visible;
}

int Register()
{
    for (const Chunking& c : kChunkings)
        benchmark::RegisterBenchmark(("paint/" + std::to_string(c.chunks) + " chunks").c_str(), Paint, c)
            ->Unit(benchmark::kMillisecond);
    return 0;
}

const int registered = Register();

}  // namespace
