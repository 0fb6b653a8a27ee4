// The spawn manager: the attack waves, the spawn points and the pooled effects and coins.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "gamebase/RunLog.h"
#include "platform/physics/Collider.h"
#include "tests/game/GameWorld.h"

namespace kd::test {
namespace {

struct WaveCase {
    const char* name;
    int level;
    float timeScale;
};

struct Expected {
    double time;  // scaled seconds
    int soldiers;
    int archers;
    int trolls;  // from level 2 on
};

// With frames of 0.125 s every wait ends exactly on a frame: the first frame is at 0.125 s.
constexpr Expected kSchedule[] = {
    {0.2, 1, 0, 0},   {2.9, 1, 0, 0},    {3.2, 2, 1, 0},    {6.2, 3, 2, 0},    {12.2, 5, 4, 1},
    {29.9, 10, 9, 2}, {30.2, 12, 10, 2}, {33.2, 14, 11, 2}, {57.2, 30, 19, 5}, {63.2, 34, 22, 6},
};

class WaveTest : public ::testing::TestWithParam<WaveCase> {};

// Soldiers at 0, 3, 6 s and from 30 s in pairs; archers from 3 s and from 63 s in pairs;
// trolls only from level 2, at 12, 24, 36 s and from 57 s in pairs. Slower time stretches it.
TEST_P(WaveTest, BringsEnemiesOnTheSchedule) {
    const WaveCase& row = GetParam();
    GameWorld w;
    w.prefs.SetInt("LevelValue", row.level);
    w.AddSpawner();
    w.Start();
    w.world.SetTimeScale(row.timeScale);
    const double frame = 0.125 / row.timeScale;
    for (const Expected& at : kSchedule) {
        while (w.world.Time() < at.time) {
            w.Step(1, frame);
        }
        SCOPED_TRACE(testing::Message() << "at " << at.time << " s");
        EXPECT_EQ(RunLog::SpawnedCount(EnemyKind::Soldier), at.soldiers);
        EXPECT_EQ(RunLog::SpawnedCount(EnemyKind::Archer), at.archers);
        EXPECT_EQ(RunLog::SpawnedCount(EnemyKind::Troll), row.level >= 2 ? at.trolls : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Spawner, WaveTest,
                         ::testing::Values(WaveCase{"level_0", 0, 1.0f},
                                           WaveCase{"level_1", 1, 1.0f},
                                           WaveCase{"level_2", 2, 1.0f},
                                           WaveCase{"level_4_at_half_speed", 4, 0.5f}),
                         CaseName<WaveCase>);

// Every draw finds one of the spawn points, the table being as long as the points are many;
// the point's own height is ignored.
TEST(Spawner, PlacesEnemiesOnEverySpawnPointAtTheFieldHeight) {
    GameWorld w;
    const std::vector<Vec3> points{{12.0f, 5.0f, -3.0f}, {-20.0f, 0.0f, 7.0f}, {4.0f, 2.0f, 30.0f}};
    SpawnManager& spawner = w.AddSpawner(points);
    w.Start();
    w.Step();
    EXPECT_EQ(spawner.SpawnRefs.size(), points.size());
    w.world.Rng().Seed(7);
    std::set<std::pair<float, float>> used;
    for (int i = 0; i < 60; ++i) {
        spawner.AddEnemy1();
    }
    std::vector<SceneObject*> archers;
    w.world.FindWithTag("Enemy1", archers);
    ASSERT_EQ(archers.size(), 60u);
    for (const SceneObject* archer : archers) {
        const Vec3 at = archer->Position();
        EXPECT_EQ(at.y, SpawnManager::kEnemyHeight);
        used.insert({at.x, at.z});
    }
    const std::set<std::pair<float, float>> all{{12.0f, -3.0f}, {-20.0f, 7.0f}, {4.0f, 30.0f}};
    EXPECT_EQ(used, all);
}

TEST(Spawner, GivesASlashBackOneScaledSecondAfterShowingIt) {
    GameWorld w;
    SpawnManager& spawner = w.AddSpawner();
    w.Start();
    w.Step();
    const Quat turned = EulerRotation({0.0f, 90.0f, 0.0f});
    spawner.SpawnSlash({1.0f, 2.0f, 3.0f}, turned);
    SceneObject* slash = nullptr;
    for (std::size_t i = 0; i < w.world.RootCount(); ++i) {
        SceneObject& root = w.world.RootAt(i);
        if (root.Name() == "Slash" && root.IsLive()) {
            slash = &root;
        }
    }
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(slash->Position(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(slash->Rotation(), turned);
    EXPECT_EQ(slash->Child(0).GetComponent<ParticleSystem>()->ParticleCount(), 1u);
    slash->SetPosition({50.0f, 0.0f, 0.0f});  // whatever happens to it meanwhile
    w.StepFor(1.0 - 1.5 * kFrame);
    EXPECT_TRUE(slash->ActiveSelf());
    w.Step(2);
    EXPECT_FALSE(slash->ActiveSelf());
}

TEST(Spawner, StoresAGivenBackCoinWithItsVolumeOff) {
    GameWorld w;
    SpawnManager& spawner = w.AddSpawner();
    w.Start();
    w.Step();
    spawner.AddCoin({3.0f, 1.0f, 3.0f}, nullptr);
    std::vector<SceneObject*> coins;
    w.world.FindWithTag("Coin", coins);
    ASSERT_EQ(coins.size(), 1u);
    SceneObject& coin = *coins[0];
    EXPECT_EQ(coin.Position(), Vec3(3.0f, 1.0f, 3.0f));
    spawner.RemoveCoin(coin);
    EXPECT_FALSE(coin.ActiveSelf());
    EXPECT_FALSE(coin.GetComponent<Collider>()->IsEnabled());
}

}  // namespace
}  // namespace kd::test
