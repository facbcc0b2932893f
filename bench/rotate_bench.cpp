// The quarter-turn kernels beside memcpy of the same number of bytes, in the
// same run: each turn is registered right after the copy it is measured
// against, as "memcpy/<case>" and "turn/<case>" (bench/ratios.py pairs them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pixels/rotate.h"
#include "pixels/rotate_impl.h"

namespace {

struct Shape {
    int width, height, depth;
};

// Large blocks, and the host's default band of 64 scan lines.
const Shape kShapes[] = {
    {4096, 4096, 8}, {4096, 4096, 24}, {4096, 4096, 4}, {8192, 8192, 1},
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

std::vector<BYTE> RandomBytes(std::size_t n)
{
    std::vector<BYTE> bytes(n);
    std::mt19937 random(7);
    for (auto& b : bytes)
        b = static_cast<BYTE>(random());
    return bytes;
}

// A copy of the block's bytes into a destination of the same size; both
// buffers are made once, outside the timing, as for the turn.
void Copy(benchmark::State& state, Shape s)
{
    std::vector<BYTE> source = RandomBytes(BlockBytes(s.width, s.height, s.depth));
    std::vector<BYTE> destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

using TurnFunction = void (*)(const BYTE* source, BYTE* destination, Shape s);

void TimeTurn(benchmark::State& state, Shape s, TurnFunction turn)
{
    std::vector<BYTE> source = RandomBytes(BlockBytes(s.width, s.height, s.depth));
    std::vector<BYTE> destination(BlockBytes(s.height, s.width, s.depth));
    for (auto _ : state) {
        turn(source.data(), destination.data(), s);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void Turn(benchmark::State& state, Shape s)
{
    TimeTurn(state, s, [](const BYTE* source, BYTE* destination, Shape b) {
        DERotateQuarter(source, destination, static_cast<WORD>(b.width), static_cast<WORD>(b.height),
                        static_cast<WORD>(b.depth));
    });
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

int Register()
{
    for (const Shape& s : kShapes) {
        std::string name = CaseName(s);
        benchmark::RegisterBenchmark(("memcpy/" + name).c_str(), Copy, s)->Unit(benchmark::kMicrosecond)->UseRealTime();
        benchmark::RegisterBenchmark(("turn/" + name).c_str(), Turn, s)->Unit(benchmark::kMicrosecond)->UseRealTime();
        if (s.height == 4096 && (s.depth == 8 || s.depth == 24))
            benchmark::RegisterBenchmark(("plain/" + name).c_str(), PlainTurn, s)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
    }
    return 0;
}

const int registered = Register();

}  // namespace
