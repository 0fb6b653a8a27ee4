#pragma once
// The measuring loop of the frame-of-play benchmarks: one world frame per iteration, a reset
// outside the timing every `period` frames (so a crowd never thins out during a measurement),
// and the heap allocations per frame as a counter.
//
// Each measured frame is one call of `MeasuredFrame`, kept out of line so that
// scripts/instructions.sh can count the instructions of measured frames alone under callgrind.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/CountingAllocator.h"
#include "platform/World.h"

namespace kd::bench {

/// One measured frame: `world.Step(frameSeconds)`, never inlined.
[[gnu::noinline]] inline void MeasuredFrame(World& world, double frameSeconds) {
    world.Step(frameSeconds);
}

template <class Reset>
void MeasureFrames(benchmark::State& state, World& world, double frameSeconds, int period,
                   Reset reset) {
    std::uint64_t allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        const std::uint64_t before = HeapAllocations();
        WatchAllocations(true);
        MeasuredFrame(world, frameSeconds);
        WatchAllocations(false);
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
