// The 24-bit to cube reduction of a 4096 x 4096 block, row by row as the
// engine's chunk loop does it, beside a copy of the same 24-bit bytes, in
// the same run and with the caches pushed out before every timed run
// (bench/cold.h): "memcpy/cube 4096x4096", "reduce/..." (the engine's path on
// this processor), "reduce-<path>/..." for each path, and the plain
// one-pixel loop of three table reads for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/block.h"
#include "bench/cold.h"
#include "pixels/cube.h"
#include "pixels/kernels.h"
#include "pixels/reduce.h"
#include "pixels/rotate.h"

namespace {

constexpr WORD kSide = 4096;
const char* const kCase = "/cube 4096x4096";

struct Block {
    WORD stride24 = DERowStride(kSide, 24);
    WORD stride8 = DERowStride(kSide, 8);
    bench::Buffer source = bench::RandomBuffer(std::size_t{stride24} * kSide, 7);
    bench::Buffer scratch{stride24};
    bench::Buffer dest{std::size_t{stride8} * kSide};
};

Block& TheBlock()
{
    static Block block = [] {
        DEBuildCubeTables();
        return Block{};
    }();
    return block;
}

void Copy(benchmark::State& state)
{
    Block& b = TheBlock();
    bench::Buffer copy(b.source.size());
    bench::TimeCold(state, [&] { std::memcpy(copy.data(), b.source.data(), b.source.size()); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.source.size()));
}

// Every row of the block through row(source row, next row or null, destination row).
template <class Row>
void ReduceRows(benchmark::State& state, Row row)
{
    Block& b = TheBlock();
    bench::TimeCold(state, [&] {
        for (std::size_t y = 0; y < kSide; ++y) {
            const BYTE* src = b.source.data() + y * b.stride24;
            row(b, src, y + 1 < kSide ? src + b.stride24 : nullptr, b.dest.data() + y * b.stride8);
        }
    });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.source.size()));
}

void ReduceOn(benchmark::State& state, const DEKernels* kernels)
{
    ReduceRows(state, [kernels](Block& b, const BYTE* src, const BYTE* next, BYTE* dst) {
        kernels->lpfnReduceRow(src, next, b.scratch.data(), dst, kSide, b.stride24);
    });
}

// The plain loop of the description, one pixel at a time, for comparison.
void PlainLoop(benchmark::State& state)
{
    ReduceRows(state, [](Block& b, const BYTE* src, const BYTE*, BYTE* dst) {
        std::memcpy(b.scratch.data(), src, b.stride24);
        const BYTE* p = b.scratch.data();
        for (WORD x = 0; x < kSide; ++x, p += 3)
            dst[x] = static_cast<BYTE>(awCubeLevel36[p[2]] + awCubeLevel6[p[1]] + awCubeLevel[p[0]]);
    });
}

int Register()
{
    auto add = [](const std::string& kind, auto&&... args) {
        benchmark::RegisterBenchmark((kind + kCase).c_str(), args...)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(10);
    };
    add("memcpy", Copy);
    add("reduce", ReduceOn, DEActiveKernels());
    const char* const names[DE_PATH_COUNT] = {"portable", "sse2", "avx2", "avx512", "avx512vbmi"};
    for (int path = 0; path < DE_PATH_COUNT; ++path)
        if (const DEKernels* kernels = DEKernelsOf(static_cast<DEKernelPath>(path)))
            add(std::string("reduce-") + names[path], ReduceOn, kernels);
    add("plain", PlainLoop);
    return 0;
}

const int registered = Register();

}  // namespace
