// The headless speed of a whole level 0 played by the built-in player: scaled game seconds per
// real second (aim: at least 500).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/GameSetup.h"
#include "autoplay/Autoplayer.h"
#include "game/GameManager.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_AutoplayedLevel(benchmark::State& state) {
    DataErrors errors;
    const std::unique_ptr<GameSetup> setup = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
    if (setup == nullptr) {
        std::fprintf(stderr, "%s", errors.Text().c_str());
        std::abort();
    }
    double scaled = 0.0;
    double real = 0.0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        PreferenceStore store("");
        World world;
        world.Rng().Seed(seed++);
        setup->Prepare(world, store, seed);
        Autoplayer player;
        const auto start = std::chrono::steady_clock::now();
        world.LoadScene(0);
        while (GameManager::instance == nullptr ||
               !(GameManager::instance->Win || GameManager::instance->Lost)) {
            player.Act(world);
            world.Step(kFrame);
        }
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        scaled += world.Time();
    }
    state.counters["scaled s per real s"] = scaled / real;
    state.counters["level scaled s"] = scaled / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayedLevel)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kd
