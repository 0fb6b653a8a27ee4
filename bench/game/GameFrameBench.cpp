// A frame of play of the real main scene: game logic and physics with 50, 150, 300 and 600 foot
// soldiers marching on the castle, and the heap allocations such a frame makes (expected: 0).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/FrameLoop.h"
#include "bench/MainScene.h"
#include "enemies/EnemyController.h"
#include "platform/World.h"
#include "spawning/SpawnManager.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Soldiers are sent back to where they started this often, so that the castle never thins
// the crowd during a measurement.
constexpr int kFramesPerMarch = 120;

struct Field : bench::MainScene {
    std::vector<std::pair<ObjectRef, Vec3>> soldiers;

    explicit Field(int count) {
        SpawnManager& spawner = *SpawnManager::instance;
        for (int i = 0; i < count; ++i) {
            spawner.AddEnemy();
        }
        std::vector<SceneObject*> marching;
        world.FindWithTag("Enemy0", marching);
        for (SceneObject* soldier : marching) {
            soldiers.emplace_back(soldier, soldier->Position());
        }
    }

    void SendBack() {
        for (const auto& [soldier, start] : soldiers) {
            if (SceneObject* s = soldier.Get()) {
                s->SetPosition(start);
            }
        }
    }
};

void BM_FrameOfPlay(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (int i = 0; i < kFramesPerMarch; ++i) {
        field.world.Step(kFrame);  // warm-up: pools and lists reach their size
    }
    field.SendBack();
    bench::MeasureFrames(state, field.world, kFrame, kFramesPerMarch, [&] { field.SendBack(); });
    state.counters["soldiers"] = static_cast<double>(field.soldiers.size());
}
BENCHMARK(BM_FrameOfPlay)->Arg(50)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);
// One march of frames exactly, for scripts/instructions.sh.
BENCHMARK(BM_FrameOfPlay)
    ->Name("BM_FrameOfPlayMarch")
    ->Arg(50)
    ->Arg(150)
    ->Arg(300)
    ->Arg(600)
    ->Iterations(kFramesPerMarch)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kd
