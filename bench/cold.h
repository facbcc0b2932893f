// Timing with the caches pushed out: before every timed run of an operation
// a buffer larger than the last-level cache is read, so that the operation's
// source and destination come from memory, as they do on a machine whose
// cache cannot hold them, and a memcpy ratio does not move with the cache size.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <functional>

namespace bench {

// Reads a buffer of 64 MiB (twice the build machine's 32 MiB third level).
void FlushCaches();

// Times op once per iteration, after a flush, with the benchmark's manual
// time; register the benchmark with UseManualTime().
template <class Op>
void TimeCold(benchmark::State& state, Op op)
{
    for (auto _ : state) {
        FlushCaches();
        auto start = std::chrono::steady_clock::now();
        op();
        benchmark::ClobberMemory();
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}

}  // namespace bench
