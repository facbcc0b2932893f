// The engine end to end on the simulated platform: an 8192 x 8192 24-bit
// image in a 640 x 480 window, in chunks of the host's default band,
// beside a copy of the image's bytes in the same run, each step timed with
// the caches pushed out before it (bench/cold.h):
//   open/...      open the view and paint it for the first time;
//   pagedown/...  PageDown until the bottom, each page painted;
//   turn/...      a quarter turn of the open view, painted.
// On the true-colour device and on the palette device (where every chunk
// is reduced to the cube first). The engine's own memory after the first
// paint is reported: it holds the tiles' bitmaps and headers, not the image.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "bench/block.h"
#include "bench/cold.h"
#include "bench/images.h"
#include "host/section.h"
#include "host/view_host.h"
#include "sim/sim.h"

namespace {

constexpr int kSide = 8192;
const char* const kCase = "/image 8192x8192x24";

const host::Image& TheImage()
{
    static const host::Image image = bench::RandomImage(kSide, kSide, 24);
    return image;
}

void Copy(benchmark::State& state)
{
    const host::Image& image = TheImage();
    bench::Buffer copy(image.bits.size());
    bench::TimeCold(state, [&] { std::memcpy(copy.data(), image.bits.data(), image.bits.size()); });
}

enum class Step { Open, PageDown, Turn };

// One view per run of a step; what comes before the step is not timed.
void TimeStep(benchmark::State& state, Step step, sim::Device device)
{
    const host::Image& image = TheImage();
    sim::Reset(device);
    const host::SectionId id = host::AddSection(image, {64, 0}, host::Readiness::AllAtOnce);
    std::int64_t held = 0;
    for (auto _ : state) {
        auto view = std::make_unique<host::ViewHost>(id);
        InvalidateRect(view->Window(), nullptr, TRUE);
        if (step != Step::Open) {
            view->Open();
            view->Paint();
        }
        sim::ClearTrace();
        bench::FlushCaches();
        const auto start = std::chrono::steady_clock::now();
        switch (step) {
        case Step::Open:
            view->Open();
            view->Paint();
            break;
        case Step::PageDown:
            for (SHORT last = -1; view->View().nScrollY != last;) {
                last = view->View().nScrollY;
                view->SendToWindow(WM_KEYDOWN, VK_NEXT, 0);
                view->Paint();
            }
            break;
        case Step::Turn:
            view->Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE1);
            view->Paint();
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        held = sim::BytesHeld(sim::Caller::Engine);
        view->Close();
        view.reset();
        sim::ClearTrace();
    }
    state.counters["engine_bytes"] = static_cast<double>(held);
    host::RemoveSection(id);
}

int Register()
{
    auto add = [](const std::string& kind, auto&&... args) {
        benchmark::RegisterBenchmark((kind + kCase).c_str(), args...)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    };
    add("memcpy", Copy);
    const std::pair<const char*, sim::Device> devices[] = {{"", sim::Device::TrueColor},
                                                           {"-palette", sim::Device::Palette256}};
    for (const auto& [suffix, device] : devices) {
        add(std::string("open") + suffix, TimeStep, Step::Open, device);
        add(std::string("pagedown") + suffix, TimeStep, Step::PageDown, device);
        add(std::string("turn") + suffix, TimeStep, Step::Turn, device);
    }
    return 0;
}

const int registered = Register();

}  // namespace
