// One physics step with its events (the physics world's share of a frame; frame_us is the
// whole frame, marching included), on a field like the game's at several sizes: soldiers with
// trigger volumes that code marches across the field (wrapping at its edges), static range
// volumes they walk through, and dynamic coins resting on a ground plane. The field grows with
// the count, so the density, and with it the work per body, stays the same.
//
// Run: build/release/bench/physics/physics_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/CountingAllocator.h"
#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace kd::bench {
namespace {

constexpr float kStep = 0.02f;
constexpr float kAreaPerSoldier = 4.0f;
constexpr int kSoldierLayer = 1;
constexpr int kGroundLayer = 2;

// Stands in for the game's contact handlers: counts what it hears.
class EventCounter final : public Behaviour {
    KD_COMPONENT(EventCounter)
public:
    void OnTriggerEnter(Collider&) override { ++heard; }
    void OnTriggerLeave(Collider&) override { ++heard; }
    void OnContactBegin(const Contact&) override { ++heard; }
    static inline std::uint64_t heard = 0;
};

// Marches every soldier along x at its own speed, in the physics-rate step, wrapping from one
// edge of the field to the other (a placement, never a pass).
class Marcher final : public Behaviour {
    KD_COMPONENT(Marcher)
public:
    std::vector<SceneObject*> soldiers;
    std::vector<float> speeds;
    float half = 0.0f;

    void OnPhysicsStep() override {
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            Vec3 position = soldiers[i]->Position();
            position.x += speeds[i] * kStep;
            if (position.x > half) {
                position.x -= 2.0f * half;
            }
            soldiers[i]->SetPosition(position);
        }
    }
};

// Brackets the physics world's step: the benchmark's time is that step alone, without the
// marching code and the rest of the frame.
struct PhysicsClock {
    std::chrono::steady_clock::time_point started;
    double seconds = 0.0;
};

class ClockStart final : public WorldSystem {
public:
    explicit ClockStart(PhysicsClock& clock) : clock_(clock) {}
    void OnPhysicsStep(World&, float) override {
        clock_.started = std::chrono::steady_clock::now();
    }

private:
    PhysicsClock& clock_;
};

class ClockStop final : public WorldSystem {
public:
    explicit ClockStop(PhysicsClock& clock) : clock_(clock) {}
    void OnPhysicsStep(World&, float) override {
        clock_.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - clock_.started)
                .count();
    }

private:
    PhysicsClock& clock_;
};

struct Field {
    Field() {
        world.AddSystem(std::make_unique<ClockStart>(clock));
        physics = &world.AddSystem(std::make_unique<PhysicsWorld>());
        world.AddSystem(std::make_unique<ClockStop>(clock));
    }
    PhysicsClock clock;
    World world;
    PhysicsWorld* physics = nullptr;
};

SceneObject& Place(World& world, Vec3 position) {
    SceneObject& object = world.CreateObject("");
    object.SetPosition(position);
    object.AddComponent<EventCounter>();
    return object;
}

void Build(Field& field, int soldiers, int coins) {
    World& world = field.world;
    world.SetPhysicsStep(kStep);
    Random& random = world.Rng();
    const float half = std::sqrt(static_cast<float>(soldiers) * kAreaPerSoldier) * 0.5f;

    SceneObject& ground = Place(world, Vec3{0.0f, -0.5f, 0.0f});
    auto& plane = ground.AddComponent<BoxCollider>();
    plane.size = Vec3{2.0f * half + 4.0f, 1.0f, 2.0f * half + 4.0f};
    plane.layer = kGroundLayer;

    for (int i = 0; i < soldiers / 25; ++i) {
        SceneObject& range =
            Place(world, {random.Range(-half, half), 0.5f, random.Range(-half, half)});
        auto& volume = range.AddComponent<SphereCollider>();
        volume.radius = 2.0f;
        volume.isTrigger = true;
        volume.layerMask = 1 << kSoldierLayer;
    }

    auto& marcher = world.CreateObject("marcher").AddComponent<Marcher>();
    marcher.half = half;
    for (int i = 0; i < soldiers; ++i) {
        SceneObject& soldier =
            Place(world, {random.Range(-half, half), 0.5f, random.Range(-half, half)});
        auto& volume = soldier.AddComponent<CapsuleCollider>();
        volume.radius = 0.3f;
        volume.height = 1.0f;
        volume.isTrigger = true;
        volume.layer = kSoldierLayer;
        volume.layerMask = ~((1 << kSoldierLayer) | (1 << kGroundLayer));
        marcher.soldiers.push_back(&soldier);
        marcher.speeds.push_back(random.Range(1.0f, 3.0f));
    }

    for (int i = 0; i < coins; ++i) {
        SceneObject& coin = Place(world, {random.Range(-half, half), random.Range(0.3f, 2.0f),
                                          random.Range(-half, half)});
        coin.AddComponent<SphereCollider>().radius = 0.3f;
        coin.AddComponent<RigidBody>();
    }
}

// Arguments: moving trigger soldiers; a fifth as many dynamic coins.
void BM_PhysicsStep(benchmark::State& state) {
    const int soldiers = static_cast<int>(state.range(0));
    const int coins = soldiers / 5;
    Field field;
    Build(field, soldiers, coins);
    // Long enough for coins to land and for every container and pool to reach its size.
    for (int i = 0; i < 400; ++i) {
        field.world.Step(kStep);
    }
    const std::uint64_t heapBefore = HeapAllocations();
    const std::uint64_t bulletBefore = PhysicsWorld::BulletHeapBlocks();
    const std::uint64_t heardBefore = EventCounter::heard;
    const auto framesStarted = std::chrono::steady_clock::now();
    for (auto _ : state) {
        field.clock.seconds = 0.0;
        field.world.Step(kStep);
        state.SetIterationTime(field.clock.seconds);
    }
    const double frameSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - framesStarted).count();
    // Read before the counters below allocate.
    const std::uint64_t heap = HeapAllocations() - heapBefore;
    const std::uint64_t bullet = PhysicsWorld::BulletHeapBlocks() - bulletBefore;
    const std::uint64_t heard = EventCounter::heard - heardBefore;
    const double steps = static_cast<double>(state.iterations());
    state.counters["bodies"] = soldiers + coins;
    const PhysicsWorld::Stats stats = field.physics->GetStats();
    state.counters["candidates"] = static_cast<double>(stats.candidates);
    state.counters["pairs"] = static_cast<double>(stats.pairs);
    state.counters["frame_us"] = frameSeconds * 1e6 / steps;
    state.counters["heard/step"] = static_cast<double>(heard) / steps;
    state.counters["new/step"] = static_cast<double>(heap) / steps;
    state.counters["bullet_heap/step"] = static_cast<double>(bullet) / steps;
}
BENCHMARK(BM_PhysicsStep)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kd::bench
