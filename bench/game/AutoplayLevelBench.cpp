// The headless speed of a whole level 0 played by the built-in player: scaled game seconds per
// real second (aim: at least 500).
//
// Each iteration plays the run that `keepdash --headless --autoplay --levels 1 --seed N` plays:
// the world and the effects seeded with N, the program's default screen, its graphics scene
// (renderers list themselves there in a headless run too), the first scene of the list, and on
// until the won level has been left for the next one, with poses on demand as there. Only the store
// differs: it is kept in memory, so disk writes do not count.
//
// The traced variant plays the same run with --trace on, to a file in the temporary folder: what
// the trace adds to a frame.
//
// It also counts the heap allocations of the frames of play: from the first wave's spread
// (10 s in) to the level's end, leaving out the scene's making and the next level's.
//
// BM_AutoplayedLevel4Once plays level 4 instead (`--set LevelValue=4 --seed 4`: trolls, ragdolls,
// abilities), its frames 3000 to 18000 through MeasuredLevelFrame, so that the instruction script
// counts the busiest stretch of play on its own.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/GameSetup.h"
#include "app/LevelLog.h"
#include "autoplay/Autoplayer.h"
#include "bench/CountingAllocator.h"
#include "game/GameManager.h"
#include "gamebase/PreferenceKeys.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/graphics/GraphicsScene.h"
#include "platform/store/PreferenceStore.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;                // the program's default --dt
constexpr Vec2 kScreen{540.0f, 1170.0f};             // the program's default --size
constexpr std::uint64_t kFrameLimit = 60 * 60 * 60;  // an hour of frames: the level hangs
constexpr double kPlayFrom = 10.0;                   // scaled seconds: pools and lists have grown
constexpr std::uint64_t kMeasuredFrom = 3000;        // level 4's frames counted on their own
constexpr std::uint64_t kMeasuredTo = 18000;
// Heap allocations a frame of play may make on average (0.215 on level 4 before rewards and pool
// growth came from copies made ahead): what is left comes once per object at its first use in
// play, its physics slots, effect buffers and animator binding.
constexpr double kAllocationCeiling = 0.03;

// The game manager of the level being played, while it is in play; empty before and after. A
// handle, not a pointer: the next level's manager may take the freed one's place in memory.
ObjectRef InPlay(const World& world) {
    const GameManager* game = GameManager::instance.Get();
    const bool playing = world.Time() >= kPlayFrom && game != nullptr && !game->Win && !game->Lost;
    return playing ? ObjectRef(&game->Object()) : ObjectRef();
}

// The built-in player's move, then the frame.
[[gnu::noinline]] void PlayedFrame(Autoplayer& player, World& world) {
    player.Act(world);
    world.Step(kFrame);
}

// The same, for the frames that the instruction script counts (never folded into the other).
[[gnu::noipa]] void MeasuredLevelFrame(Autoplayer& player, World& world) {
    player.Act(world);
    world.Step(kFrame);
}

// The frame `player` plays now: a measured one while `measured` and within the counted stretch.
void PlayFrame(Autoplayer& player, World& world, bool measured) {
    const std::uint64_t frame = world.FrameCount();
    if (measured && frame >= kMeasuredFrom && frame < kMeasuredTo) {
        MeasuredLevelFrame(player, world);
    } else {
        PlayedFrame(player, world);
    }
}

// Plays level `state.range(1)` with seed `state.range(0)` until it is left, won or lost; traced
// when `state.range(2)` is not 0.
void BM_AutoplayedLevel(benchmark::State& state) {
    DataErrors errors;
    const std::unique_ptr<GameSetup> setup = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
    if (setup == nullptr) {
        std::fprintf(stderr, "%s", errors.Text().c_str());
        std::abort();
    }
    const auto seed = static_cast<std::uint64_t>(state.range(0));
    const auto levelValue = static_cast<std::int32_t>(state.range(1));
    const bool traced = state.range(2) != 0;
    const std::filesystem::path tracePath =
        std::filesystem::temp_directory_path() / "keepdash-bench-trace.jsonl";
    double scaled = 0.0;
    double real = 0.0;
    std::uint64_t playFrames = 0;
    std::uint64_t playAllocations = 0;
    for (auto _ : state) {
        if (traced && !Trace::Open(tracePath.string())) {
            state.SkipWithError("the trace file cannot be opened");
            return;
        }
        PreferenceStore store("");
        if (levelValue != 0) {
            store.SetInt(keys::kLevelValue, levelValue);
        }
        World world;
        world.Rng().Seed(seed);
        world.SetScreenSize(kScreen);
        setup->Prepare(world, store, seed);
        GraphicsScene::Install(world);
        world.FindSystem<AnimationSystem>()->SetPosesOnDemand(true);
        Autoplayer player;
        LevelLog levels;
        ObjectRef level;  // level 0's game manager, once it is in play
        const auto start = std::chrono::steady_clock::now();
        world.LoadScene(0);
        while (!levels.AnyLost() && levels.LevelsGoneOn() < 1) {
            if (world.FrameCount() >= kFrameLimit) {
                state.SkipWithError("the level did not end within an hour of frames");
                return;
            }
            // Only level 0's own frames: the one that makes the next level's scene (and fills
            // its pools) comes before the log sees it, under a game manager of its own.
            const ObjectRef played = InPlay(world);
            if (level == ObjectRef()) {  // kept once set, even when its manager is freed
                level = played;
            }
            const bool counted = played && played == level;
            const std::uint64_t before = bench::HeapAllocations();
            bench::WatchAllocations(counted);
            PlayFrame(player, world, levelValue != 0);
            bench::WatchAllocations(false);
            if (counted && InPlay(world) == level) {
                ++playFrames;
                playAllocations += bench::HeapAllocations() - before;
            }
            levels.Observe(world, nullptr);
        }
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Trace::Close();
        scaled += world.Time();
    }
    if (traced) {
        std::filesystem::remove(tracePath);
    }
    state.counters["scaled s per real s"] = scaled / real;
    state.counters["run scaled s"] = scaled / static_cast<double>(state.iterations());
    const double allocationsPerFrame =
        static_cast<double>(playAllocations) / static_cast<double>(playFrames);
    state.counters["allocs/frame of play"] = allocationsPerFrame;
    if (allocationsPerFrame > kAllocationCeiling) {
        std::fprintf(stderr, "%.4f heap allocations a frame of play, above %.2f\n",
                     allocationsPerFrame, kAllocationCeiling);
        state.SkipWithError("the frames of play allocate from the heap more than they did");
    }
}
BENCHMARK(BM_AutoplayedLevel)->Args({1, 0, 0})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoplayedLevel)
    ->Name("BM_AutoplayedLevelOnce")
    ->Args({1, 0, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoplayedLevel)
    ->Name("BM_AutoplayedLevelTracedOnce")
    ->Args({1, 0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoplayedLevel)
    ->Name("BM_AutoplayedLevel4Once")
    ->Args({4, 4, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kd
