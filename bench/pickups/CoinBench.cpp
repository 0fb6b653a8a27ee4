// Coins in the real main scene: a frame with N coins about (dropped, thrown up, landing,
// spinning, collected by the hero, flying to the counter, back in the pool), and the heap
// allocations such a frame makes (expected: 0, since coins, routines and tweens are pooled).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/MainScene.h"
#include "hero/HeroMovementController.h"
#include "pickups/CoinManager.h"
#include "platform/World.h"
#include "platform/physics/RigidBody.h"
#include "spawning/SpawnManager.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class CoinField {
public:
    explicit CoinField(int coins) : coins_(static_cast<std::size_t>(coins)) {
        live_.reserve(coins_ * 2);
    }

    // Keeps `coins` about, and sends the hero to the first one lying on the ground.
    void Step() {
        live_.clear();
        scene_.world.FindWithTag("Coin", live_);
        for (std::size_t i = live_.size(); i < coins_; ++i) {
            const float angle = static_cast<float>(drops_++) * 2.39996f;
            SpawnManager::instance->AddCoin(
                {12.0f * std::cos(angle), 1.0f, 12.0f * std::sin(angle)}, nullptr);
        }
        for (SceneObject* coin : live_) {
            if (coin->GetComponent<CoinManager>()->_onGround) {
                SceneObject& hero = HeroMovementController::instance->Object();
                hero.SetPosition({coin->Position().x, hero.Position().y, coin->Position().z});
                hero.GetComponent<RigidBody>()->SetVelocity(Vec3{0.0f});
                break;
            }
        }
        scene_.world.Step(kFrame);
    }

private:
    bench::MainScene scene_;  // no waves: only coins come and go
    std::size_t coins_;
    std::vector<SceneObject*> live_;
    int drops_ = 0;
};

void BM_FrameWithCoins(benchmark::State& state) {
    CoinField field(static_cast<int>(state.range(0)));
    for (int i = 0; i < 6000; ++i) {
        field.Step();  // warm-up, 100 s of play: the coin pool and every list reach their size
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::HeapAllocations();
        bench::WatchAllocations(true);
        field.Step();
        bench::WatchAllocations(false);
        allocations += bench::HeapAllocations() - before;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithCoins)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kd
