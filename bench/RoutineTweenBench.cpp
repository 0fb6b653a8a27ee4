// Cost of starting and finishing many routines and tweens in one frame, and the heap allocations
// a steady frame makes (expected: 0).

#include <benchmark/benchmark.h>

#include "bench/CountingAllocator.h"
#include "platform/World.h"

namespace kd {
namespace {

class Ticker final : public Behaviour {
    KD_COMPONENT(Ticker)

public:
    Routine Tick() { co_await NextFrame(); }

    void OnFrame() override {
        for (int i = 0; i < routinesPerFrame; ++i) {
            StartRoutine(Tick());
        }
    }
    int routinesPerFrame = 0;
};

// Each frame starts `count` routines that end the next frame: starting, resuming and
// finishing each one.
void BM_RoutinesPerFrame(benchmark::State& state) {
    World world;
    auto& ticker = world.CreateObject("ticker").AddComponent<Ticker>();
    ticker.routinesPerFrame = static_cast<int>(state.range(0));
    for (int i = 0; i < 10; ++i) {
        world.Step(1.0 / 60.0);  // warm-up: the routine pool reaches its peak
    }
    const std::uint64_t before = bench::HeapAllocations();
    for (auto _ : state) {
        world.Step(1.0 / 60.0);
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before) /
                           static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutinesPerFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each frame starts `count` tweens of 1/60 s, so each is written once and ends that frame.
void BM_TweensPerFrame(benchmark::State& state) {
    World world;
    SceneObject& target = world.CreateObject("target");
    const int count = static_cast<int>(state.range(0));
    auto frame = [&] {
        for (int i = 0; i < count; ++i) {
            world.Tweens().MoveTo(target, Vec3{static_cast<float>(i), 0.0f, 0.0f}, 1.0f / 60.0f);
        }
        world.Step(1.0 / 60.0);
    };
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    const std::uint64_t before = bench::HeapAllocations();
    for (auto _ : state) {
        frame();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before) /
                           static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweensPerFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kd
