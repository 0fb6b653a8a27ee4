// A frame of play of the real main scene with 20 or 100 trolls beside 50 foot soldiers and 50
// enemy archers: half the trolls march on the castle, the other half stand at it and strike it
// every 2.2 s (their strikes' tweens and root motion included). Cost per frame and heap
// allocations per frame (expected: 0).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/FrameLoop.h"
#include "bench/MainScene.h"
#include "enemies/EnemyTrollController.h"
#include "gamebase/PreferenceKeys.h"
#include "hero/CircleController.h"
#include "hero/HeroMovementController.h"
#include "platform/World.h"
#include "spawning/SpawnManager.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSoldiers = 50;
constexpr int kArchers = 50;
constexpr float kMarchRing = 11.0f;
constexpr float kCastleRing = 3.2f;  // inside the castle's volume: the troll stops and strikes
// The marching ones are sent back to where they started this often, so that none arrives.
constexpr int kFramesPerMarch = 120;

Vec3 OnRing(int i, int count, float radius) {
    const float angle = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    return {radius * std::sin(angle), SpawnManager::kEnemyHeight, radius * std::cos(angle)};
}

struct Field : bench::MainScene {
    std::vector<std::pair<ObjectRef, Vec3>> marching;

    // At level index 4, with king trolls among them.
    explicit Field(int trolls)
        : MainScene([](PreferenceStore& prefs) { prefs.SetInt(keys::kLevelValue, 4); }) {
        SpawnManager& spawner = *SpawnManager::instance;
        HeroMovementController::instance->Object().SetPosition({0.0f, 0.776f, -40.0f});
        // The ring stays out of play, so that the strikes never lose the level.
        CircleController::instance->Object().SetActive(false);
        for (int i = 0; i < kSoldiers; ++i) {
            spawner.AddEnemy();
        }
        for (int i = 0; i < kArchers; ++i) {
            spawner.AddEnemy1();
        }
        std::vector<SceneObject*> walkers;
        world.FindWithTag("Enemy0", walkers);
        world.FindWithTag("Enemy1", walkers);
        for (SceneObject* walker : walkers) {
            marching.emplace_back(walker, walker->Position());
        }
        const int half = trolls / 2;
        for (int i = 0; i < trolls; ++i) {
            spawner.AddEnemy3();
        }
        std::vector<SceneObject*> placed;
        world.FindWithTag("Enemy2", placed);
        for (int i = 0; i < static_cast<int>(placed.size()); ++i) {
            SceneObject& troll = *placed[static_cast<std::size_t>(i)];
            if (i < half) {
                troll.SetPosition(OnRing(i, half, kCastleRing));
            } else {
                troll.SetPosition(OnRing(i - half, trolls - half, kMarchRing));
                marching.emplace_back(&troll, troll.Position());
            }
        }
    }

    void SendBack() {
        for (const auto& [walker, start] : marching) {
            if (SceneObject* w = walker.Get()) {
                w->SetPosition(start);
            }
        }
    }
};

void BM_FrameWithTrolls(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (int i = 0; i < 3 * kFramesPerMarch; ++i) {
        field.world.Step(kFrame);  // warm-up: the strikes, pools and lists reach their size
        if ((i + 1) % kFramesPerMarch == 0) {
            field.SendBack();
        }
    }
    bench::MeasureFrames(state, field.world, kFrame, kFramesPerMarch, [&] { field.SendBack(); });
    int attacking = 0;
    std::vector<SceneObject*> trolls;
    field.world.FindWithTag("Enemy2", trolls);
    for (const SceneObject* troll : trolls) {
        attacking += troll->GetComponent<EnemyTrollController>()->_attacking ? 1 : 0;
    }
    state.counters["trolls"] = static_cast<double>(trolls.size());
    state.counters["attacking"] = attacking;
}
BENCHMARK(BM_FrameWithTrolls)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kd
