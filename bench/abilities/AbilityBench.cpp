// The abilities in the real main scene: a frame with the vacuum field pulling 50 coins and 50
// enemies toward the hero, and the frames of a shock wave that meets 200 enemies, with their heap
// allocations. The vacuum's frames allocate nothing. The wave's kills drop coins (pooled) and,
// by the game's rules, new rewards, which are made new for each drop: the frames in which no
// reward is made are counted apart.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "abilities/AbilityManager.h"
#include "bench/CountingAllocator.h"
#include "bench/MainScene.h"
#include "hero/HeroMovementController.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "spawning/SpawnManager.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kGoldenAngle = 2.39996f;

class AbilityField {
public:
    AbilityField() {
        found_.reserve(512);
        before_.reserve(512);
        for (SceneObject* early : Live("Enemy0")) {
            SpawnManager::instance->RemoveEnemy(*early);  // set out before the waves stopped
        }
    }

    World& world() { return scene_.world; }
    SceneObject& Hero() const { return HeroMovementController::instance->Object(); }

    /// The live objects tagged `tag`; the list is reused.
    const std::vector<SceneObject*>& Live(const char* tag) {
        found_.clear();
        scene_.world.FindWithTag(tag, found_);
        return found_;
    }
    /// `count` of what `take` hands out, placed on a disc of `radius` about `centre`.
    void Bring(int count, void (*take)(), const char* tag, Vec3 centre, float radius) {
        for (int i = static_cast<int>(Live(tag).size()); i < count; ++i) {
            before_ = Live(tag);
            take();
            for (SceneObject* made : Live(tag)) {
                if (std::find(before_.begin(), before_.end(), made) == before_.end()) {
                    made->SetPosition(OnDisc(centre, radius, made->Position().y));
                }
            }
        }
    }
    Vec3 OnDisc(Vec3 centre, float radius, float height) {
        const float angle = static_cast<float>(placed_++) * kGoldenAngle;
        const float r = radius * std::sqrt(static_cast<float>(placed_ % 97 + 1) / 98.0f);
        return {centre.x + r * std::cos(angle), height, centre.z + r * std::sin(angle)};
    }
    /// One frame; the attack circle is kept at its starting size, so that the level is never
    /// lost while the benchmark runs.
    void Step() {
        scene_.world.Find("Attack Circle")->SetLocalScale({17.0f, 1.0f, 17.0f});
        scene_.world.Step(kFrame);
    }

private:
    bench::MainScene scene_;  // no waves: the benchmark brings the enemies
    std::vector<SceneObject*> found_;
    std::vector<SceneObject*> before_;
    int placed_ = 0;
};

void TakeCoin() {
    SpawnManager::instance->AddCoin({0.0f, 1.0f, -8.0f}, nullptr);
}
void TakeSoldier() {
    SpawnManager::instance->AddEnemy();
}
void TakeArcher() {
    SpawnManager::instance->AddEnemy1();
}

// The field on, 50 coins and 50 enemies caught by it all the time: whatever the pull brings
// within 2 units of the hero is put back 4.5 units away, so nothing is collected or cut down and
// every frame pulls all hundred.
void BM_VacuumPulling50Coins50Enemies(benchmark::State& state) {
    AbilityField field;
    const Vec3 hero{0.0f, 0.0f, -8.0f};
    SceneObject& heroObject = field.Hero();
    heroObject.SetPosition({hero.x, heroObject.Position().y, hero.z});
    heroObject.GetComponent<Collider>()->SetEnabled(false);  // he neither takes nor cuts down
    const auto keepAbout = [&] {
        // Coins left lying go back to their pool after 20 s: others take their place.
        field.Bring(50, &TakeCoin, "Coin", hero, 4.5f);
        field.Bring(25, &TakeSoldier, "Enemy0", hero, 4.5f);
        field.Bring(25, &TakeArcher, "Enemy1", hero, 4.5f);
        for (const char* tag : {"Coin", "Enemy0", "Enemy1"}) {
            for (SceneObject* pulled : field.Live(tag)) {
                const Vec3 p = pulled->Position();
                if (glm::distance(Vec2(p.x, p.z), Vec2(hero.x, hero.z)) < 2.0f) {
                    pulled->SetPosition(field.OnDisc(hero, 4.5f, p.y));
                }
            }
        }
        if (!field.world().Find("Vacuum Field")->IsLive()) {
            AbilityManager::instance->Vacuum();
        }
    };
    for (int i = 0; i < 1800; ++i) {  // 30 s: every list and pool at its size
        keepAbout();
        field.Step();
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        keepAbout();
        const std::uint64_t before = bench::HeapAllocations();
        field.Step();
        allocations += bench::HeapAllocations() - before;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    int pulled = 0;
    for (const char* tag : {"Coin", "Enemy0", "Enemy1"}) {
        pulled += static_cast<int>(field.Live(tag).size());
    }
    state.counters["pulled"] = pulled;
}
BENCHMARK(BM_VacuumPulling50Coins50Enemies)->Unit(benchmark::kMicrosecond);

// One frame of a shock wave's second, again and again: each wave meets 200 soldiers and archers
// spread over its reach and cuts them all down; between waves (not timed) the fallen go back to
// their pools and the coins and rewards they dropped are cleared away.
void BM_ShockWaveMeeting200Enemies(benchmark::State& state) {
    AbilityField field;
    const Vec3 castle{0.0f};
    constexpr int kWaveFrames = 60;
    int frameOfWave = 0;
    std::uint64_t allocations = 0;
    // Frames since a reward was last made: a new reward's body joins the physics world at the
    // next physics step, which at 60 frames a second can come two frames later.
    int sinceReward = 3;
    std::uint64_t calmAllocations = 0;  // in frames that made no reward, nor the two before
    std::int64_t calmFrames = 0;
    std::int64_t rewards = 0;
    std::int64_t waves = 0;
    const auto newWave = [&] {
        for (int i = 0; i < 180; ++i) {
            field.Step();  // the fallen go back to their pools 2 s after their death
        }
        for (SceneObject* coin : field.Live("Coin")) {
            SpawnManager::instance->RemoveCoin(*coin);
        }
        for (SceneObject* reward : field.Live("Reward")) {
            reward->SetActive(false);
        }
        field.Bring(100, &TakeSoldier, "Enemy0", castle, 10.5f);
        field.Bring(100, &TakeArcher, "Enemy1", castle, 10.5f);
        for (const char* tag : {"Enemy0", "Enemy1"}) {
            for (SceneObject* enemy : field.Live(tag)) {
                const Vec3 p = enemy->Position();
                if (glm::length(Vec2(p.x, p.z)) < 3.5f) {
                    enemy->SetPosition({p.x * 3.5f / glm::length(Vec2(p.x, p.z)), p.y,
                                        p.z * 3.5f / glm::length(Vec2(p.x, p.z))});
                }
            }
        }
        field.Step();
        AbilityManager::instance->Shock();
        ++waves;
    };
    for (int i = 0; i < 3; ++i) {  // the pools grow to 200 enemies and their drops
        newWave();
        for (int f = 0; f < kWaveFrames; ++f) {
            field.Step();
        }
    }
    waves = 0;
    for (auto _ : state) {
        if (frameOfWave == 0) {
            state.PauseTiming();
            newWave();
            state.ResumeTiming();
        }
        const std::size_t rewardsBefore = field.Live("Reward").size();
        const std::uint64_t before = bench::HeapAllocations();
        field.Step();
        const std::uint64_t made = bench::HeapAllocations() - before;
        allocations += made;
        state.PauseTiming();
        const std::size_t newRewards = field.Live("Reward").size() - rewardsBefore;
        rewards += static_cast<std::int64_t>(newRewards);
        sinceReward = newRewards > 0 ? 0 : sinceReward + 1;
        if (sinceReward > 2) {
            calmAllocations += made;
            ++calmFrames;
        }
        state.ResumeTiming();
        frameOfWave = (frameOfWave + 1) % kWaveFrames;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["allocs/frame_no_reward"] =
        calmFrames > 0 ? static_cast<double>(calmAllocations) / static_cast<double>(calmFrames)
                       : 0.0;
    state.counters["rewards/wave"] =
        waves > 0 ? static_cast<double>(rewards) / static_cast<double>(waves) : 0.0;
}
BENCHMARK(BM_ShockWaveMeeting200Enemies)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kd
