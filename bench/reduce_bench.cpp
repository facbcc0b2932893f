// The 24-bit to cube reduction of a 4096 x 4096 block, row by row as the
// engine does it (copy to the scratch row, three table reads a pixel),
// beside a plain copy of the same 24-bit bytes and a plain one-pixel loop
// in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "pixels/cube.h"
#include "pixels/reduce.h"
#include "pixels/rotate.h"

namespace {

constexpr WORD kSide = 4096;

struct Block {
    WORD stride24 = 0;
    WORD stride8 = 0;
    std::vector<BYTE> source;
    std::vector<BYTE> scratch;
    std::vector<BYTE> dest;

    Block() {
        DEBuildCubeTables();
        stride24 = DERowStride(kSide, 24);
        stride8 = DERowStride(kSide, 8);
        source.resize(std::size_t{stride24} * kSide);
        scratch.resize(stride24);
        dest.resize(std::size_t{stride8} * kSide);
        std::mt19937 random(7);
        for (BYTE& b : source) b = static_cast<BYTE>(random());
    }
};

Block& TheBlock() {
    static Block block;
    return block;
}

void BM_Memcpy24(benchmark::State& state) {
    Block& b = TheBlock();
    std::vector<BYTE> copy(b.source.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), b.source.data(), b.source.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(b.source.size()));
}
BENCHMARK(BM_Memcpy24)->Unit(benchmark::kMillisecond);

// Every row of the block through row(source row, next row or null, destination row).
template <class Row>
void ReduceRows(benchmark::State& state, Row row) {
    Block& b = TheBlock();
    for (auto _ : state) {
        for (std::size_t y = 0; y < kSide; ++y) {
            const BYTE* src = b.source.data() + y * b.stride24;
            row(b, src, y + 1 < kSide ? src + b.stride24 : nullptr, b.dest.data() + y * b.stride8);
        }
        benchmark::DoNotOptimize(b.dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(b.source.size()));
}

void BM_ReduceToCube(benchmark::State& state) {
    ReduceRows(state, [](Block& b, const BYTE* src, const BYTE* next, BYTE* dst) {
        DEReduceRowToCube(src, next, b.scratch.data(), dst, kSide, b.stride24);
    });
}
BENCHMARK(BM_ReduceToCube)->Unit(benchmark::kMillisecond);

// The plain loop of the description, one pixel at a time, for comparison.
void BM_ReducePlainLoop(benchmark::State& state) {
    ReduceRows(state, [](Block& b, const BYTE* src, const BYTE*, BYTE* dst) {
        std::memcpy(b.scratch.data(), src, b.stride24);
        const BYTE* p = b.scratch.data();
        for (WORD x = 0; x < kSide; ++x, p += 3)
            dst[x] = static_cast<BYTE>(awCubeLevel36[p[2]] + awCubeLevel6[p[1]] + awCubeLevel[p[0]]);
    });
}
BENCHMARK(BM_ReducePlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
