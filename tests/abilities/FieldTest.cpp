// The vacuum field and the shock wave as the shipped scene has them: what they reach, how long
// they run, and a second press while the first still runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyTrollController.h"
#include "enemies/MarchingEnemy.h"
#include "game/GameManager.h"
#include "pickups/CoinManager.h"
#include "pickups/RewardManager.h"
#include "platform/physics/Collider.h"
#include "tests/abilities/AbilityWorld.h"
#include "tests/support/CaseName.h"

namespace kd::test {
namespace {

// An enemy that has been cut down can stay live for a while with its collider switched off, so
// either sign counts as dead. Checking `IsLive` alone would miss an enemy not yet back in its
// pool.
bool Dead(const SceneObject& enemy) {
    return !enemy.IsLive() || !enemy.GetComponent<Collider>()->IsEnabled();
}

TEST(Vacuum, RunsTenSecondsAtTheHeroAndPullsCoinsRewardsAndEnemiesInToHim) {
    AbilityWorld w;
    w.PutHero({0.0f, 0.0f, -8.0f});
    SceneObject& coin = w.Coin({3.0f, 1.0f, -6.0f});
    // A coin is thrown up when it is dropped, so the test waits for it to land. The pull is then
    // tested on a coin lying still.
    ASSERT_TRUE(w.Until([&] { return coin.GetComponent<CoinManager>()->_onGround; }, 3.0));
    SceneObject& reward = w.Reward(3, {-3.0f, 0.9f, -9.0f});
    // A reward cannot be taken during its first 0.5 s. Waiting 1 s leaves it open before the field
    // starts, so its pickup depends on the pull alone.
    w.Seconds(1.0);
    SceneObject& soldier = w.Enemy("Enemy0", {0.0f, 0.0f, -12.5f});
    SceneObject& troll = w.Enemy("Enemy2", {3.0f, 0.0f, -10.0f});
    const int money = GameManager::instance->money;

    w.StartTrace();
    w.Abilities().Vacuum();
    SceneObject& field = w.Named("Vacuum Field");
    EXPECT_TRUE(field.IsLive());
    w.Seconds(1.5);
    // At least 10, not exactly 10, so that other income in the same 1.5 s does not fail the test.
    EXPECT_GE(GameManager::instance->money, money + 10) << "the coin lying in the field came";
    EXPECT_FALSE(reward.IsLive()) << "the reward came and was taken";
    EXPECT_TRUE(w.Named("Shock Button").IsLive());
    EXPECT_TRUE(Dead(soldier)) << "the soldier ran into the hero's blade";
    EXPECT_FALSE(troll.GetComponent<MarchingEnemy>()->toVacuum) << "trolls are not pulled";

    // The field follows the hero for the whole 10 s, and only for them.
    w.PutHero({4.0f, 0.0f, 6.0f});
    // 1.5 s have already run, so this reaches 9.8 s with the field still on, and the 0.25 s
    // further down reaches 10.05 s, just past its end.
    w.Seconds(8.3);
    EXPECT_TRUE(field.IsLive());
    EXPECT_EQ(field.Position(), w.Hero().Position());
    w.Seconds(0.25);
    EXPECT_FALSE(field.IsLive());
    const std::vector<nlohmann::json> traced = w.Traced("ability");
    // `Vacuum` is called directly, without `VacuumOpen`, so the first event is the use itself. The
    // middle one comes from the type 3 reward opening the shock button, which is why the end is at
    // index 2.
    ASSERT_EQ(traced.size(), 3u) << "used, the shock button opened, ended";
    EXPECT_EQ(traced[0]["state"], "used");
    EXPECT_EQ(traced[2]["state"], "ended");
    EXPECT_NEAR(traced[2]["scaled"].get<double>() - traced[0]["scaled"].get<double>(), 10.0,
                2 * kFrame);
}

// What a long frame pulls ends at the hero, not past him.
struct PullCase {
    const char* name;
    const char* tag;
};

// Sets `toVacuum` by hand, so the pull is tested without the field having to meet the object
// first.
class LongFramePull : public ::testing::TestWithParam<PullCase> {};

TEST_P(LongFramePull, StopsAtTheHero) {
    AbilityWorld w;
    w.PutHero({0.0f, 0.0f, -8.0f});
    const Vec3 hero = w.Hero().Position();
    const Vec3 start = hero + Vec3{3.0f, 0.0f, 0.0f};
    const std::string tag = GetParam().tag;
    SceneObject& pulled = tag == "Coin"     ? w.Coin(start)
                          : tag == "Reward" ? w.Reward(1, start)
                                            : w.Enemy(tag, start);
    // `Enemy` places by x and z only, so the position is set again to start every kind exactly 3
    // units from the hero along x, at his height.
    pulled.SetPosition(start);
    if (auto* coin = pulled.GetComponent<CoinManager>()) {
        coin->toVacuum = true;
    } else if (auto* reward = pulled.GetComponent<RewardManager>()) {
        reward->toVacuum = true;
    } else {
        pulled.GetComponent<MarchingEnemy>()->toVacuum = true;
    }
    // Each pull is longer than the 3 units to cover. Without a stop at the hero, a coin would end
    // near x = 3 - 16.7 = -13.7 and a soldier near 3 - 4.5 = -1.5, which the second check below
    // catches; the first catches a pull that falls short.
    w.world.Step(1.0 / 3.0);  // 16.7 units of a coin's pull, 4.5 of a soldier's
    EXPECT_LE(pulled.Position().x - hero.x, 1e-3f) << "no further than the hero";
    EXPECT_GE(pulled.Position().x - hero.x, -1e-3f) << "not past him";
}

INSTANTIATE_TEST_SUITE_P(Pulled, LongFramePull,
                         ::testing::Values(PullCase{"coin", "Coin"}, PullCase{"reward", "Reward"},
                                           PullCase{"soldier", "Enemy0"}),
                         CaseName<PullCase>);

TEST(ShockWave, GrowsForOneSecondKillingTheSoldiersAndArchersItReachesAndPulsingTheRing) {
    AbilityWorld w;
    // Distances from the origin are 4.5 for this soldier, 7 for the archer, 9 for the troll, 11.3
    // for the far soldier and 17 for the one outside. The spread lets the test tell a growing wave
    // from one that hits everything at once.
    SceneObject& nearSoldier = w.Enemy("Enemy0", {0.0f, 0.0f, 4.5f});
    SceneObject& archer = w.Enemy("Enemy1", {-7.0f, 0.0f, 0.0f});
    SceneObject& farSoldier = w.Enemy("Enemy0", {8.0f, 0.0f, 8.0f});
    SceneObject& outside = w.Enemy("Enemy0", {0.0f, 0.0f, -17.0f});
    EnemyTrollController& troll =
        *w.Enemy("Enemy2", {0.0f, 0.0f, -9.0f}).GetComponent<EnemyTrollController>();
    const int health = troll.healt;
    SceneObject& wave = w.Named("Shock Wave");
    SceneObject& camera = w.Named("Main Camera");
    w.Seconds(0.5);

    w.StartTrace();
    w.Abilities().Shock();
    EXPECT_TRUE(wave.IsLive());
    EXPECT_EQ(wave.LocalScale(), (Vec3{0.0f, 1.0f, 0.0f}));
    // Read after the press but before any step, so it is the camera's resting place, against which
    // both the shaking and the return are measured.
    const Vec3 still = camera.Position();
    w.Seconds(0.3);
    EXPECT_TRUE(Dead(nearSoldier)) << "the nearest is reached first";
    EXPECT_FALSE(Dead(farSoldier));
    EXPECT_GT(glm::distance(camera.Position(), still), 0.01f) << "the camera shakes";
    // Brings the wave to 0.95 s, nearly full size and still live; the 0.1 s step after it passes
    // the 1 s end.
    w.Seconds(0.65);
    EXPECT_TRUE(wave.IsLive());
    EXPECT_GT(wave.LocalScale().x, 0.99f);
    EXPECT_FLOAT_EQ(wave.LocalScale().y, 1.0f);
    w.Seconds(0.1);
    EXPECT_FALSE(wave.IsLive());
    EXPECT_EQ(wave.LocalScale(), Vec3{0.0f});
    EXPECT_TRUE(Dead(archer));
    EXPECT_TRUE(Dead(farSoldier));
    EXPECT_FALSE(Dead(outside)) << "beyond the wave's reach";
    EXPECT_LT(glm::distance(camera.Position(), still), 1e-4f) << "the shake ends where it began";
    EXPECT_EQ(troll.healt, health - 1) << "one hit, however long it stays inside";
    // The near soldier, the archer, the far soldier and the troll make four. The soldier outside
    // adds none, and a second hit on the troll would make five.
    EXPECT_EQ(w.Traced("scaling").size(), 4u) << "one green pulse per enemy";
}

// A second press while the first still runs gets its whole duration.
struct SecondPressCase {
    const char* name;
    void (AbilityManager::*open)();
    void (AbilityManager::*press)();
    const char* effect;
    double seconds;
};

class SecondPress : public ::testing::TestWithParam<SecondPressCase> {};

// For the vacuum, the presses fall at 0 s and 6 s and the first check at 12 s, after the first
// press's end at 10 s but before the second's at 16 s. The last wait ends two frames past 16 s.
// For the shock the same points are 0, 0.6, 1.2 and 1.6 s.
TEST_P(SecondPress, RunsItsWholeDuration) {
    AbilityWorld w;
    AbilityManager& abilities = w.Abilities();
    const SecondPressCase& c = GetParam();
    SceneObject& effect = w.Named(c.effect);
    (abilities.*c.open)();
    (abilities.*c.press)();
    w.Seconds(c.seconds * 0.6);
    (abilities.*c.open)();
    (abilities.*c.press)();
    w.Seconds(c.seconds * 0.6);
    EXPECT_TRUE(effect.IsLive()) << "the first press's end left the second running";
    w.Seconds(c.seconds * 0.4 + 2 * kFrame);
    EXPECT_FALSE(effect.IsLive());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SecondPress,
    ::testing::Values(SecondPressCase{"vacuum", &AbilityManager::VacuumOpen,
                                      &AbilityManager::Vacuum, "Vacuum Field", 10.0},
                      SecondPressCase{"shock", &AbilityManager::ShockOpen, &AbilityManager::Shock,
                                      "Shock Wave", 1.0}),
    CaseName<SecondPressCase>);

TEST(ShockWave, ASecondShockWhileOneRunsLeavesEachItsOwnSecondOfShaking) {
    AbilityWorld w;
    AbilityManager& abilities = w.Abilities();
    w.StartTrace();
    abilities.ShockOpen();
    abilities.Shock();
    w.Seconds(0.3);
    abilities.ShockOpen();
    abilities.Shock();
    // The shocks start at 0 s and 0.3 s, so by 1.8 s both have ended.
    w.Seconds(1.5);
    std::vector<double> starts;
    std::vector<double> ends;
    for (const nlohmann::json& shake : w.Traced("shake")) {
        (shake["state"] == "start" ? starts : ends).push_back(shake["scaled"].get<double>());
    }
    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(ends.size(), 2u);
    // Pairing by index works because equal durations end in the order they began: 0 with 1.0, and
    // 0.3 with 1.3. If the first end stopped both shakes, the second would last only 0.7 s.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(ends[i] - starts[i], 1.0, 2 * kFrame) << "shock " << i;
    }
}

}  // namespace
}  // namespace kd::test
