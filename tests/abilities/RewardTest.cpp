// Rewards as the shipped data makes them: one spinning model per type, closed for their first
// 0.5 s, then taken by the hero's touch, which opens the button of their type. And the
// one-step launches of rewards, coins and cannon balls, which slow motion must not cut short.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/MarchingEnemy.h"
#include "pickups/RewardManager.h"
#include "platform/Random.h"
#include "platform/physics/RigidBody.h"
#include "spawning/SpawnManager.h"
#include "tests/abilities/AbilityWorld.h"
#include "tests/support/CaseName.h"

namespace kd::test {
namespace {

constexpr Vec3 kDrop{5.0f, 0.9f, -8.0f};

float DegreesBetween(Quat a, Quat b) {
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

struct RewardCase {
    const char* name;
    int type;
    int model;           // index in Rewards shown, or -1
    const char* button;  // opened by the pickup, or nullptr
};

class RewardTest : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardTest, ShowsItsSpinningModelOpensAfterHalfASecondAndItsPickupOpensItsButton) {
    AbilityWorld w;
    SceneObject& reward = w.Reward(GetParam().type, kDrop);
    const double made = w.world.Time();
    const RewardManager& manager = *reward.GetComponent<RewardManager>();
    w.world.Step(kFrame);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manager.Rewards[i]->IsLive(), i == GetParam().model) << "model " << i;
    }
    if (GetParam().model >= 0) {
        const SceneObject& model = *manager.Rewards[GetParam().model].Get();
        const Quat before = model.LocalRotation();
        const Vec3 upBefore = model.Up();
        w.Seconds(0.3);
        EXPECT_NEAR(DegreesBetween(before, model.LocalRotation()), 30.0f, 0.5f);
        EXPECT_NEAR(glm::dot(upBefore, model.Up()), 1.0f, 1e-4f) << "turns about its own up";
    }

    // The hero stands on the reward from its first frame: it cannot be taken before 0.5 s.
    const auto heroOnIt = [&] {
        w.PutHero(reward.Position());
        return !reward.IsLive();
    };
    ASSERT_TRUE(w.Until(heroOnIt, 1.0)) << "never taken";
    EXPECT_GE(w.world.Time() - made, 0.5 - kFrame);
    EXPECT_LT(w.world.Time() - made, 0.5 + 4 * kFrame) << "taken as soon as it opened";
    for (const char* button : {"Combo Button", "Vacuum Button", "Shock Button"}) {
        const bool opened =
            GetParam().button != nullptr && std::string(button) == GetParam().button;
        EXPECT_EQ(w.Named(button).IsLive(), opened) << button;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, RewardTest,
                         ::testing::Values(RewardCase{"combo", 1, 0, "Combo Button"},
                                           RewardCase{"vacuum", 2, 1, "Vacuum Button"},
                                           RewardCase{"shock", 3, 2, "Shock Button"},
                                           RewardCase{"none", 4, -1, nullptr}),
                         CaseName<RewardCase>);

// A launch in slow motion (physics step 0.004 s) leaves with the speed it has at normal speed.
struct LaunchCase {
    const char* name;
    const char* tag;
    float speed;  // at mass 1, from the one-step push at the normal 0.02 s step
};

class SlowMotionLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(SlowMotionLaunch, LeavesAsFastAsAtNormalSpeed) {
    AbilityWorld w;
    w.world.SetTimeScale(0.2f);
    w.world.SetPhysicsStep(0.004f);
    w.world.Step(kFrame);
    const std::string tag = GetParam().tag;
    SceneObject* launched = nullptr;
    if (tag == "Coin") {
        launched = &w.Coin(kDrop);
    } else if (tag == "Reward") {
        // A soldier's drop roll of 93 gives a vacuum reward.
        std::uint64_t seed = 1;
        while (Random(seed).Range(0, 101) != 93) {
            ++seed;
        }
        SceneObject& soldier = w.Enemy("Enemy0", kDrop);
        std::vector<SceneObject*> before;
        w.world.FindWithTag("Reward", before);
        w.world.Rng().Seed(seed);
        soldier.GetComponent<MarchingEnemy>()->Reward();
        std::vector<SceneObject*> rewards;
        w.world.FindWithTag("Reward", rewards);
        ASSERT_EQ(rewards.size(), before.size() + 1);
        launched = rewards.back();
    } else {
        std::vector<SceneObject*> before;
        w.world.FindWithTag("Ball", before);
        // Along the line from the combo points' centre to the first point.
        SpawnManager::instance->AddBall(kDrop, w.Named("Ref 1"));
        std::vector<SceneObject*> balls;
        w.world.FindWithTag("Ball", balls);
        std::erase_if(balls, [&](SceneObject* b) { return std::ranges::count(before, b) != 0; });
        ASSERT_EQ(balls.size(), 1u);
        launched = balls.front();
    }
    const RigidBody& body = *launched->GetComponent<RigidBody>();
    w.world.Step(kFrame);
    w.world.Step(kFrame);  // 0.0067 s of scaled time: one physics step has run
    EXPECT_NEAR(glm::length(body.Velocity()), GetParam().speed, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Launches, SlowMotionLaunch,
                         ::testing::Values(LaunchCase{"coin_hop", "Coin", 12.0f},
                                           LaunchCase{"reward_throw", "Reward",
                                                      std::sqrt(36.0f + 4.0f)},
                                           LaunchCase{"cannon_ball", "Ball", 18.0f}),
                         CaseName<LaunchCase>);

}  // namespace
}  // namespace kd::test
