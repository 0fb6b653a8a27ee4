// Ragdolls and obstacles in the real main scene of the fifth level ("LevelValue" 4): frames with
// as many fallen trolls' ragdolls down as the game lets be (its bound, four), with more (the bound
// lifted, to show what it saves), and with none, while every water and dirt patch of the level
// cycles; cost and heap allocations per frame. A second benchmark plays the fourth and the fifth
// level with the built-in player and reports the most ragdoll bodies that were ever live at once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/GameSetup.h"
#include "app/LevelLog.h"
#include "autoplay/Autoplayer.h"
#include "bench/FrameLoop.h"
#include "bench/MainScene.h"
#include "enemies/CharacterManager.h"
#include "enemies/EnemyTrollController.h"
#include "game/GameManager.h"
#include "gamebase/PreferenceKeys.h"
#include "hero/CircleController.h"
#include "platform/World.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/graphics/GraphicsScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/PreferenceStore.h"
#include "spawning/SpawnManager.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kBodiesPerRagdoll = 5;
// Trolls fall again this often, before the first of them go back to their pool (3 s after
// their death), so that the count of ragdolls down never thins during a measurement.
constexpr int kFramesPerFall = 150;
// Every patch of the level has begun its cycle (the last delay is 27 s) and one is shown.
constexpr double kObstaclesCycling = 40.0;

struct FallenTrolls : bench::MainScene {
    int trolls;
    int limit;

    FallenTrolls(int count, int ragdollLimit)
        : MainScene([](PreferenceStore& prefs) { prefs.SetInt(keys::kLevelValue, 4); }),
          trolls(count),
          limit(ragdollLimit) {
        while (world.Time() < kObstaclesCycling) {
            world.Step(kFrame);
        }
    }

    // The trolls of the last fall are given back and as many new ones fall where they stand;
    // the ring is made whole again, so that the idle level is never lost while it is measured.
    void FallAgain() {
        if (CircleController* circle = CircleController::instance.Get()) {
            circle->Object().SetLocalScale(Vec3{17.0f, 1.0f, 17.0f});
        }
        SpawnManager& spawner = *SpawnManager::instance;
        std::vector<SceneObject*> live;
        world.FindWithTag("Enemy2", live);
        for (SceneObject* troll : live) {
            spawner.RemoveEnemy3(*troll);
        }
        // The drops of the last fall are taken away, as the hero would collect them.
        live.clear();
        world.FindWithTag("Coin", live);
        for (SceneObject* coin : live) {
            spawner.RemoveCoin(*coin);
        }
        live.clear();
        world.FindWithTag("Reward", live);
        for (SceneObject* reward : live) {
            reward->SetActive(false);
        }
        for (int i = 0; i < trolls; ++i) {
            spawner.AddEnemy3();
        }
        live.clear();
        world.FindWithTag("Enemy2", live);
        for (SceneObject* troll : live) {
            troll->GetComponent<CharacterManager>()->ragdollLimit = limit;
            troll->GetComponent<EnemyTrollController>()->Death("bench");
        }
        for (int i = 0; i < 12; ++i) {
            world.Step(kFrame);  // the death clip reaches its Falling event
        }
    }

    int BodiesDown() const {
        const RagdollCount* count = RagdollCount::Of(&world);
        return count != nullptr ? count->down * kBodiesPerRagdoll : 0;
    }
};

// Args: trolls fallen at once, the ragdoll bound (0: none).
void BM_FallenTrolls(benchmark::State& state) {
    FallenTrolls field(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    field.FallAgain();
    for (int i = 0; i < kFramesPerFall; ++i) {
        field.world.Step(kFrame);  // warm-up: Bullet's blocks and the pools reach their size
    }
    field.FallAgain();
    int bodies = field.BodiesDown();
    bench::MeasureFrames(state, field.world, kFrame, kFramesPerFall, [&] {
        field.FallAgain();
        bodies = std::min(bodies, field.BodiesDown());
    });
    state.counters["ragdoll bodies"] = bodies;
    state.counters["bullet bodies"] =
        static_cast<double>(PhysicsWorld::Of(field.world)->GetStats().bodies);
}
BENCHMARK(BM_FallenTrolls)
    ->Args({0, 4})
    ->Args({4, 4})
    ->Args({20, 4})
    ->Args({20, 0})
    ->Unit(benchmark::kMicrosecond);

// The most ragdoll bodies live at once in a level played by the built-in player.
void BM_BusiestLevel(benchmark::State& state) {
    const std::unique_ptr<GameSetup> setup = bench::OpenShippedData();
    int most = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        PreferenceStore store("");
        store.SetInt(keys::kLevelValue, static_cast<int>(state.range(0)));
        World world;
        world.Rng().Seed(static_cast<std::uint64_t>(state.range(1)));
        world.SetScreenSize({540.0f, 1170.0f});
        setup->Prepare(world, store, 1);
        GraphicsScene::Install(world);
        world.FindSystem<AnimationSystem>()->SetPosesOnDemand(true);
        Autoplayer player;
        LevelLog levels;
        world.LoadScene(0);
        while (!levels.AnyLost() && levels.LevelsGoneOn() < 1 && world.Time() < 3600.0) {
            player.Act(world);
            world.Step(kFrame);
            levels.Observe(world, nullptr);
            if (const RagdollCount* count = RagdollCount::Of(&world)) {
                most = std::max(most, count->down * kBodiesPerRagdoll);
            }
        }
        seconds = world.Time();
    }
    state.counters["most ragdoll bodies"] = most;
    state.counters["level s"] = seconds;
}
// "LevelValue" 3 and 4: the fourth and fifth levels, trolls and king trolls.
BENCHMARK(BM_BusiestLevel)->Args({3, 1})->Args({4, 1})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kd
