// Opening an 8192 x 8192 image and painting the first window of it, on the
// true-colour and the palette device, beside a copy of the image's bytes in
// the same run. The engine's own memory after the first paint is reported:
// it holds the tiles' bitmaps and headers, not the image.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "host/section.h"
#include "host/view_host.h"
#include "sim/sim.h"

namespace {

constexpr int kSide = 8192;

host::Image BigImage(int bits) {
    host::Image image;
    image.width = kSide;
    image.height = kSide;
    image.bitsPerPixel = bits;
    std::mt19937 random(1);
    if (bits == 8) {
        for (int i = 0; i < 256; ++i)
            image.palette.push_back(RGBQUAD{static_cast<BYTE>(random()), static_cast<BYTE>(random()),
                                            static_cast<BYTE>(random()), 0});
    }
    image.bits.resize(static_cast<std::size_t>(image.Stride()) * kSide);
    for (std::size_t i = 0; i < image.bits.size(); i += 4096) image.bits[i] = static_cast<BYTE>(random());
    return image;
}

const host::Image& ImageOf(int bits) {
    static const host::Image rgb = BigImage(24);
    static const host::Image indexed = BigImage(8);
    return bits == 24 ? rgb : indexed;
}

void OpenAndPaint(benchmark::State& state, sim::Device device, int bits) {
    const host::Image& image = ImageOf(bits);
    sim::Reset(device);
    const host::SectionId id = host::AddSection(image, {64, 0}, host::Readiness::AllAtOnce);
    std::int64_t held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<host::ViewHost>(id);
        InvalidateRect(view->Window(), nullptr, TRUE);
        state.ResumeTiming();

        view->Open();
        view->Paint();

        state.PauseTiming();
        held = sim::BytesHeld(sim::Caller::Engine);
        view->Close();
        view.reset();
        sim::ClearTrace();
        state.ResumeTiming();
    }
    state.counters["engine_bytes"] = static_cast<double>(held);
    host::RemoveSection(id);
}

void BM_OpenPaint24TrueColor(benchmark::State& state) { OpenAndPaint(state, sim::Device::TrueColor, 24); }
void BM_OpenPaint24Palette(benchmark::State& state) { OpenAndPaint(state, sim::Device::Palette256, 24); }
void BM_OpenPaint8TrueColor(benchmark::State& state) { OpenAndPaint(state, sim::Device::TrueColor, 8); }

// The reference: one pass over the 24-bit image's bytes.
void BM_CopyImage24(benchmark::State& state) {
    const host::Image& image = ImageOf(24);
    std::vector<std::uint8_t> copy(image.bits.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.bits.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_CopyImage24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPaint24TrueColor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPaint24Palette)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPaint8TrueColor)->Unit(benchmark::kMillisecond);

}  // namespace
