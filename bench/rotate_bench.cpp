// The quarter-turn kernels beside memcpy of the same number of bytes, in the
// same run, with the caches pushed out before every timed turn and copy
// (bench/cold.h): each case is registered as "memcpy/<case>", then
// "turn/<case>" (the path the engine takes on this processor) and
// "turn-<path>/<case>" for every path the processor runs (bench/ratios.py
// pairs them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "bench/block.h"
#include "bench/cold.h"
#include "pixels/kernels.h"
#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"

namespace {

struct Shape {
    int width, height, depth;
};

// Large blocks, an odd size, and the host's default band of 64 scan lines.
const Shape kShapes[] = {
    {4096, 4096, 8}, {4096, 4096, 24}, {4096, 4096, 4}, {4096, 4096, 1}, {8192, 8192, 1},
    {4001, 3999, 8}, {4001, 3999, 24}, {4001, 3999, 4}, {4001, 3999, 1},
    {4096, 64, 8},   {4096, 64, 24},   {4096, 64, 4},   {4096, 64, 1},
};

std::string CaseName(const Shape& s)
{
    return "rotate" + std::to_string(s.depth) + " " + std::to_string(s.width) + "x" + std::to_string(s.height);
}

std::size_t BlockBytes(int width, int height, int depth)
{
    return static_cast<std::size_t>(height) * DERowStride(static_cast<WORD>(width), static_cast<WORD>(depth));
}

// A copy of the block's bytes into a destination of the same size; both
// buffers are made once, outside the timing, as for the turn.
void Copy(benchmark::State& state, Shape s)
{
    const std::size_t n = BlockBytes(s.width, s.height, s.depth);
    bench::Buffer source = bench::RandomBuffer(n, 7);
    bench::Buffer destination(n);
    bench::TimeCold(state, [&] { std::memcpy(destination.data(), source.data(), n); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

using TurnFunction = void (*)(const BYTE* source, BYTE* destination, Shape s);

void TimeTurn(benchmark::State& state, Shape s, TurnFunction turn)
{
    const std::size_t n = BlockBytes(s.width, s.height, s.depth);
    bench::Buffer source = bench::RandomBuffer(n, 7);
    bench::Buffer destination(BlockBytes(s.height, s.width, s.depth));
    bench::TimeCold(state, [&] { turn(source.data(), destination.data(), s); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void Turn(benchmark::State& state, Shape s)
{
    TimeTurn(state, s, [](const BYTE* source, BYTE* destination, Shape b) {
        DERotateQuarter(source, destination, static_cast<WORD>(b.width), static_cast<WORD>(b.height),
                        static_cast<WORD>(b.depth));
    });
}


// One path's kernel on a block, called as DERotateQuarter calls the chosen one.
struct PathTurn {
    PathTurn(Shape s, DEKernelPath path)
        : kernel(DERotateKernelOf(DEKernelsOf(path), static_cast<WORD>(s.depth))),
          bytes(BlockBytes(s.width, s.height, s.depth)),
          source(bench::RandomBuffer(bytes, 7)),
          destination(BlockBytes(s.height, s.width, s.depth)),
          w(static_cast<WORD>(s.width)),
          h(static_cast<WORD>(s.height)),
          srcStride(DERowStride(w, static_cast<WORD>(s.depth))),
          dstStride(DERowStride(h, static_cast<WORD>(s.depth)))
    {
    }
    void operator()() { kernel(source.data(), destination.data(), w, h, srcStride, dstStride); }

    DERotateKernel kernel;
    std::size_t bytes;
    bench::Buffer source, destination;
    WORD w, h, srcStride, dstStride;
};

void TurnOnPath(benchmark::State& state, Shape s, DEKernelPath path)
{
    PathTurn turn(s, path);
    bench::TimeCold(state, [&] { turn(); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * turn.bytes));
}

// One path's kernel with its source and destination left in the caches
// (run after run on the same blocks): the kernel's compute alone, the bound
// of a cold turn from below. No memcpy ratio (bench/ratios.py skips these).
void WarmOnPath(benchmark::State& state, Shape s, DEKernelPath path)
{
    PathTurn turn(s, path);
    for (auto _ : state) {
        turn();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * turn.bytes));
}

// The walk as first described (each source row left to right, the
// destination stepping a whole stride per pixel), for scale.
void PlainTurn(benchmark::State& state, Shape s)
{
    TimeTurn(state, s, [](const BYTE* source, BYTE* destination, Shape b) {
        WORD w = static_cast<WORD>(b.width), h = static_cast<WORD>(b.height), depth = static_cast<WORD>(b.depth);
        DESpan all{0, w, 0, h};
        if (depth == 8)
            DETurnPlain8(source, destination, w, DERowStride(w, depth), DERowStride(h, depth), all);
        else
            DETurnPlain24(source, destination, w, DERowStride(w, depth), DERowStride(h, depth), all);
    });
}

const char* const kPathNames[DE_PATH_COUNT] = {"portable", "sse2", "avx2", "avx512", "avx512vbmi"};

int Register()
{
    // Which path DERotateQuarter and the reduction take here, for the report.
    for (int path = 0; path < DE_PATH_COUNT; ++path)
        if (DEKernelsOf(static_cast<DEKernelPath>(path)) == DEActiveKernels())
            benchmark::AddCustomContext("tessera_path", kPathNames[path]);
    for (const Shape& s : kShapes) {
        const std::string name = CaseName(s);
        // Every timed run is cold; a chunk's run is short, so it takes more of them.
        const int iterations = s.height > 64 ? 10 : 60;
        auto add = [&](const std::string& kind, auto&&... args) {
            benchmark::RegisterBenchmark((kind + "/" + name).c_str(), args...)
                ->Unit(benchmark::kMicrosecond)
                ->UseManualTime()
                ->Iterations(iterations);
        };
        add("memcpy", Copy, s);
        add("turn", Turn, s);
        for (int path = 0; path < DE_PATH_COUNT; ++path)
            if (DEKernelsOf(static_cast<DEKernelPath>(path)))
                add(std::string("turn-") + kPathNames[path], TurnOnPath, s, static_cast<DEKernelPath>(path));
        for (int path = 0; path < DE_PATH_COUNT; ++path)
            if (DEKernelsOf(static_cast<DEKernelPath>(path)))
                benchmark::RegisterBenchmark((std::string("warm-") + kPathNames[path] + "/" + name).c_str(), WarmOnPath,
                                             s, static_cast<DEKernelPath>(path))
                    ->Unit(benchmark::kMicrosecond);
        if (s.width == 4096 && s.height == 4096 && (s.depth == 8 || s.depth == 24))
            add("plain", PlainTurn, s);
    }
    return 0;
}

const int registered = Register();

}  // namespace
