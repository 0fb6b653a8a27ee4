#pragma once
// The measuring loop of the frame-of-play benchmarks: one world frame per iteration, a reset
// outside the timing every `period` frames (so a crowd never thins out during a measurement),
// and the heap allocations per frame as a counter.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/CountingAllocator.h"
#include "platform/World.h"

namespace kd::bench {

template <class Reset>
void MeasureFrames(benchmark::State& state, World& world, double frameSeconds, int period,
                   Reset reset) {
    std::uint64_t allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        const std::uint64_t before = HeapAllocations();
        world.Step(frameSeconds);
        allocations += HeapAllocations() - before;
        if (++frame % period == 0) {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
        }
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

}  // namespace kd::bench
