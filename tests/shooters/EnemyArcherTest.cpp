// The enemy archer: its drops, its shooting cycle from the first border crossing of a life, the
// vacuum while it draws, its end at the castle, and a death during the draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "enemies/EnemyArcherController.h"
#include "gamebase/RunLog.h"
#include "platform/physics/Collider.h"
#include "spawning/SpawnManager.h"
#include "tests/shooters/ShooterWorld.h"
#include "tests/support/CaseName.h"
#include "tests/support/EnemyDrops.h"

namespace kd::test {
namespace {

/// Notes when an archer leaves the volume it sits on, and where the archer then stood.
class LeaveClock final : public Behaviour {
    KD_COMPONENT(LeaveClock)
public:
    void OnTriggerLeave(Collider& other) override {
        if (other.Object().CompareTag("Enemy1")) {
            times.push_back(GetWorld()->Time());
            positions.push_back(other.Object().Position());
        }
    }
    std::vector<double> times;
    std::vector<Vec3> positions;
};

float Horizontal(Vec3 p) {
    return glm::length(Vec2{p.x, p.z});
}

class ArcherDropTest : public ::testing::TestWithParam<DropCase> {};

// A fallen archer drops by its own table, whose rewards begin at lower rolls than the soldier's:
// at 66 and from 86 it gives the reward the soldier gives only from 81 and 91.
TEST_P(ArcherDropTest, DropsByTheArchersOwnTable) {
    ShooterWorld w;
    EXPECT_EQ(DropOfDeath(w.world, w.SpawnArcher(), GetParam().roll).type, GetParam().rewardType);
}

INSTANTIATE_TEST_SUITE_P(EnemyArcher, ArcherDropTest,
                         ::testing::Values(DropCase{"roll_0", 0, 0}, DropCase{"roll_65", 65, 0},
                                           DropCase{"roll_66", 66, 1}, DropCase{"roll_80", 80, 1},
                                           DropCase{"roll_81", 81, 1}, DropCase{"roll_85", 85, 1},
                                           DropCase{"roll_86", 86, 2}, DropCase{"roll_90", 90, 2},
                                           DropCase{"roll_91", 91, 2}, DropCase{"roll_95", 95, 2},
                                           DropCase{"roll_96", 96, 3},
                                           DropCase{"roll_100", 100, 3}),
                         CaseName<DropCase>);

TEST(EnemyArcher, ShootsEveryFourSecondsFromItsFirstBorderCrossingOnly) {
    ShooterWorld w;
    auto& first = w.BorderAt(28.0f).AddComponent<LeaveClock>();
    auto& second = w.BorderAt(26.0f).AddComponent<LeaveClock>();
    EnemyArcherController& archer = w.SpawnArcher();
    const SceneObject& self = archer.Object();
    const SceneObject& hand = *archer._arrow.Get();

    std::vector<double> draws;
    std::vector<double> shots;
    std::vector<Vec3> drawnAt;
    std::vector<SceneObject*> flying;
    bool drawing = false;
    while (w.world.Time() < 14.0) {
        // The body starts turning back in the frame of the loose, after the arrow has left.
        const Vec3 handBefore = hand.Position();
        w.world.Step(kFrame);
        if (hand.ActiveSelf() && !drawing) {
            draws.push_back(w.world.Time());
            drawnAt.push_back(self.Position());
        }
        drawing = hand.ActiveSelf();
        const std::vector<SceneObject*> arrows = w.Live("Arrow");
        for (const SceneObject* arrow : arrows) {
            if (std::find(flying.begin(), flying.end(), arrow) == flying.end()) {
                shots.push_back(w.world.Time());
                // Loosed from the hand, before its first flight step.
                EXPECT_LT(glm::distance(arrow->Position(), handBefore), 1e-4f);
            }
        }
        flying = arrows;
    }

    ASSERT_EQ(first.times.size(), 1u);
    ASSERT_EQ(second.times.size(), 1u);
    const double crossed = first.times[0];
    ASSERT_LT(crossed, second.times[0]);
    ASSERT_EQ(draws.size(), 3u);
    ASSERT_EQ(shots.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(draws[i] - crossed, 2.0 + 4.0 * i, 1e-6) << "draw " << i;
        EXPECT_NEAR(shots[i] - crossed, 4.0 + 4.0 * i, 1e-6) << "shot " << i;
    }
    // _speed for 2 s from the crossing, then the constant 1 between shots.
    EXPECT_NEAR(glm::distance(first.positions[0], drawnAt[0]), 2.0f * ShooterWorld::kArcherSpeed,
                0.1f);
    EXPECT_NEAR(glm::distance(drawnAt[0], drawnAt[1]), 2.0f, 0.05f);
    EXPECT_NEAR(glm::distance(drawnAt[1], drawnAt[2]), 2.0f, 0.05f);
}

TEST(EnemyArcher, ArrowFliesLevelAtTheCastleAxis) {
    ShooterWorld w;
    w.BorderAt(28.0f);
    EnemyArcherController& archer = w.SpawnArcher();
    ASSERT_GT(w.Until([&] { return !w.Live("Arrow").empty(); }, 8.0), 0.0);
    SceneObject& arrow = *w.Live("Arrow").front();
    const Vec3 start = arrow.Position();
    EXPECT_NEAR(start.y, archer._arrow->Position().y, 1e-5f);
    w.Seconds(0.5);
    EXPECT_NEAR(arrow.Position().y, start.y, 1e-5f);
    EXPECT_NEAR(Horizontal(start) - Horizontal(arrow.Position()), 0.5f * ShooterWorld::kArrowSpeed,
                0.01f);
    // Straight at the axis: the horizontal part keeps its direction.
    EXPECT_GT(glm::dot(glm::normalize(Vec2{arrow.Position().x, arrow.Position().z}),
                       glm::normalize(Vec2{start.x, start.z})),
              0.9999f);
}

TEST(EnemyArcher, CaughtByTheVacuumWhileDrawingStaysUntilItLooses) {
    ShooterWorld w;
    w.BorderAt(28.0f);
    const Vec3 hero{20.0f, SpawnManager::kEnemyHeight, -20.0f};
    w.PlaceHero(hero);
    EnemyArcherController& archer = w.SpawnArcher();
    const SceneObject& self = archer.Object();
    ASSERT_GT(w.Until([&] { return archer._arrow->ActiveSelf(); }, 6.0), 0.0);
    archer.toVacuum = true;
    const Vec3 drawnAt = self.Position();

    ASSERT_GT(w.Until([&] { return !w.Live("Arrow").empty(); }, 3.0), 0.0);
    EXPECT_LT(glm::distance(self.Position(), drawnAt), 1e-5f);
    const float before = glm::distance(self.Position(), hero);
    w.Seconds(0.25);
    // 50 times the speed between shots, 1.
    EXPECT_NEAR(before - glm::distance(self.Position(), hero), 12.5f, 0.01f);
}

TEST(EnemyArcher, NeverCrossingTheBorderItMarchesOnAndDiesAtTheCastle) {
    ShooterWorld w;
    w.AddCastle();
    EnemyArcherController& archer = w.SpawnArcher();
    const SceneObject& self = archer.Object();
    w.Seconds(1.0);
    EXPECT_NEAR(self.Position().x, ShooterWorld::kSpawn.x - ShooterWorld::kArcherSpeed, 0.05f);

    ASSERT_GT(w.Until([] { return RunLog::KilledCount(EnemyKind::Archer) == 1; }, 12.0), 0.0);
    // Where the archer's sphere, at its marching height, first overlaps the castle's.
    const float height = SpawnManager::kEnemyHeight;
    EXPECT_NEAR(self.Position().x, std::sqrt(2.5f * 2.5f - height * height), 0.05f);
    EXPECT_TRUE(w.Live("Arrow").empty());
    w.Seconds(2.0);
    EXPECT_FALSE(self.IsLive());
    EXPECT_TRUE(w.Live("Arrow").empty());
}

// A fallen archer looses no arrow, never moves again and lets go of its hand arrow, so the next
// life starts empty-handed and shoots again after its own border crossing.
TEST(EnemyArcher, DeathDuringTheDrawEndsTheCycleAndTheNextLifeStartsAfresh) {
    ShooterWorld w;
    w.BorderAt(28.0f);
    EnemyArcherController& archer = w.SpawnArcher();
    SceneObject& self = archer.Object();
    const SceneObject& hand = *archer._arrow.Get();
    ASSERT_GT(w.Until([&] { return hand.ActiveSelf(); }, 6.0), 0.0);
    w.Seconds(1.0);

    archer.Death("test");
    archer.Death("test");
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Archer), 1);
    EXPECT_FALSE(hand.ActiveSelf());
    const Vec3 fell = self.Position();
    w.Seconds(1.9);  // past the moment the loose was due
    EXPECT_TRUE(w.Live("Arrow").empty());
    EXPECT_LT(glm::distance(self.Position(), fell), 1e-5f);
    w.Seconds(0.1);
    EXPECT_FALSE(self.IsLive());

    EnemyArcherController& again = w.SpawnArcher();
    ASSERT_EQ(&again, &archer);
    EXPECT_FALSE(hand.ActiveSelf());
    EXPECT_TRUE(self.GetComponent<Collider>()->IsEnabled());
    const double shot = w.Until([&] { return !w.Live("Arrow").empty(); }, 8.0);
    EXPECT_GT(shot, 4.0);
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Archer), 1);
}

}  // namespace
}  // namespace kd::test
