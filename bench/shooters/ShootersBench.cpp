// A frame of play of the real main scene with enemy archers in their shooting cycle on a ring
// inside the fence, their arrows flying at the castle, and the castle's defenders of the built
// parts firing at them: cost per frame and heap allocations per frame. Without defenders a
// steady frame allocates nothing; with them, the fallen archers' reward drops are made new, as
// the game wants, and are the only allocations.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/GameSetup.h"
#include "bench/FrameLoop.h"
#include "enemies/EnemyArcherController.h"
#include "gamebase/PreferenceKeys.h"
#include "hero/HeroMovementController.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/store/PreferenceStore.h"
#include "spawning/SpawnManager.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kRing = 8.0f;
// Archers close in 2 units per 4 s cycle; this often they are put back on the ring, before
// they reach the castle, and the fallen ones are replaced, so the count stays as set.
constexpr int kFramesPerMarch = 240;
// A new archer stands at a spawn point (the nearest are 11 units out), well beyond the ring.
constexpr float kBeyondRing = 1.25f * kRing;

struct Field {
    PreferenceStore store{""};
    std::unique_ptr<GameSetup> setup;
    World world;
    Collider* edge = nullptr;
    std::vector<Vec3> spots;
    std::vector<ObjectRef> archers;

    Field(int count, int parts) {
        DataErrors errors;
        setup = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
        if (setup == nullptr) {
            std::fprintf(stderr, "%s", errors.Text().c_str());
            std::abort();
        }
        store.SetInt(keys::kPartValue, parts);
        setup->Prepare(world, store, 1);
        world.LoadScene(0);
        while (SpawnManager::instance == nullptr || world.FrameCount() < 3) {
            world.Step(kFrame);
        }
        SpawnManager::instance->StopAllRoutines();  // no waves: the count stays as set
        // The idle hero stands out of the archers' way.
        HeroMovementController::instance->Object().SetPosition({0.0f, 0.776f, -40.0f});
        std::vector<SceneObject*> borders;
        world.FindWithTag("Border", borders);
        edge = borders.front()->GetComponent<Collider>();
        for (int i = 0; i < count; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            spots.push_back(
                {kRing * std::sin(angle), SpawnManager::kEnemyHeight, kRing * std::cos(angle)});
        }
        archers.resize(spots.size());
    }

    /// Puts archer `i` on its spot, taking a new one when it fell; a new one starts its cycle as
    /// if it had just crossed the fence.
    void Place(std::size_t i) {
        SceneObject* archer = archers[i].Get();
        if (archer == nullptr || !archer->IsLive()) {
            archer = TakeArcher();
            archers[i] = archer;
            archer->SetPosition(spots[i]);
            archer->GetComponent<EnemyArcherController>()->OnTriggerLeave(*edge);
        }
        archer->SetPosition(spots[i]);
    }

    /// An archer taken from the pool now: the one at a spawn point, outside the fence.
    SceneObject* TakeArcher() {
        SpawnManager::instance->AddEnemy1();
        std::vector<SceneObject*> live;
        world.FindWithTag("Enemy1", live);
        for (SceneObject* candidate : live) {
            const Vec3 p = candidate->Position();
            if (p.x * p.x + p.z * p.z > kBeyondRing * kBeyondRing) {
                return candidate;
            }
        }
        std::abort();
    }

    void PlaceAll() {
        for (std::size_t i = 0; i < spots.size(); ++i) {
            Place(i);
        }
    }
};

// Arguments: archers on the ring; castle parts built (0: no defenders, 5: ballistas and cannons).
void BM_ArchersAndDefenders(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Warm-up: the cycles start spread over one march, so that the shots are spread out; then
    // pools, arrows in flight and lists reach their size.
    for (int frame = 0; frame < 3 * kFramesPerMarch; ++frame) {
        if (frame < kFramesPerMarch) {
            for (std::size_t i = frame; i < field.spots.size(); i += kFramesPerMarch) {
                field.Place(i);
            }
        } else if (frame % kFramesPerMarch == 0) {
            field.PlaceAll();
        }
        field.world.Step(kFrame);
    }
    field.PlaceAll();
    bench::MeasureFrames(state, field.world, kFrame, kFramesPerMarch, [&] { field.PlaceAll(); });
    state.counters["archers"] = static_cast<double>(field.spots.size());
}
BENCHMARK(BM_ArchersAndDefenders)
    ->Args({50, 0})
    ->Args({200, 0})
    ->Args({50, 5})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kd
