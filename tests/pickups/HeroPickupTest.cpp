/*
 * Checks what the hero's touch sets off at once and what follows later, for coins, rewards, water
 * and the mask. Each test builds its own PickupWorld, moves the hero onto an object and steps
 * frames, since the move alone triggers nothing until physics runs. Waits are counted in frames of
 * 0.02 s, so 40 frames give a touched coin 0.8 s to fly and pay. The mask tests start from
 * LandedMask, which ends the level and waits for the drop.
 */
#include <gtest/gtest.h>

#include "enemies/MaskController.h"
#include "pickups/RewardManager.h"
#include "tests/pickups/PickupWorld.h"

namespace kd::test {
namespace {

constexpr float kTimeSlack = 1e-4f;

std::vector<SceneObject*> LiveMasks(const PickupWorld& w) {
    std::vector<SceneObject*> masks;
    w.world.FindWithTag("Mask", masks);
    return masks;
}

// Finished drops the mask near the castle; it is returned once it lies on the ground.
SceneObject& LandedMask(PickupWorld& w) {
    w.game().Finished();
    SceneObject& mask = *LiveMasks(w).at(0);
    const auto& controller = *mask.GetComponent<MaskController>();
    // Gives up after 500 frames, 10 s, and returns the mask even if it is still in the air, so a
    // caller that depends on the landing has to check _onGround.
    for (int i = 0; i < 500 && !controller._onGround; ++i) {
        w.Frames(1);
    }
    return mask;
}

TEST(HeroPickup, ACoinTouchedOnceTheLevelIsFinishedDropsTheMaskOnceAndIsStillCollected) {
    PickupWorld w;
    SceneObject& first = w.LandedCoin({5.0f, 0.5f, 5.0f});
    SceneObject& second = w.LandedCoin({-5.0f, 0.5f, 5.0f});
    // Sets the flag alone and does not call Finished(), so the mask counted below can come only
    // from the touch.
    w.game().Finish = true;
    w.MoveHero(first.Position());
    w.Frames(40);
    EXPECT_EQ(LiveMasks(w).size(), 1u);
    w.MoveHero(second.Position());
    w.Frames(40);
    EXPECT_EQ(LiveMasks(w).size(), 1u);
    EXPECT_EQ(w.Money(), 2 * CoinManager::kValue);
}

// The touch asks the shop before the coin pays, so the coin that makes an upgrade affordable
// does not open the button; the next one does.
TEST(HeroPickup, ACoinOpensTheShopButtonWhenTheMoneyBeforeItAffordsAnUpgrade) {
    // The first touch sees 90, below both prices, and its coin then brings the money to 100. The
    // second touch sees 100, which meets pricesW though not pricesC.
    PickupWorld w({.pricesW = 100, .pricesC = 500});
    const SceneObject& button = *w.game().upgradeButton.Get();
    w.game().money = 90;
    w.MoveHero(w.LandedCoin({5.0f, 0.5f, 5.0f}).Position());
    w.Frames(40);
    EXPECT_EQ(w.Money(), 100);
    EXPECT_FALSE(button.ActiveSelf());
    w.MoveHero(w.LandedCoin({-5.0f, 0.5f, 5.0f}).Position());
    // One frame is enough here because the touch itself opens the button, before the second coin
    // has paid.
    w.Frames(1);
    EXPECT_TRUE(button.ActiveSelf());
}

class RewardPickup : public ::testing::TestWithParam<int> {};

TEST_P(RewardPickup, TheRewardDisappearsOnTouch) {
    PickupWorld w;
    SceneObject& reward = w.Volume("Reward", {10.0f, 1.0f, 10.0f}, Vec3{0.6f});
    reward.AddComponent<RewardManager>().rewardType = GetParam();
    w.Frames(1);
    w.MoveHero(reward.Position());
    w.Frames(1);
    EXPECT_FALSE(reward.ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Types, RewardPickup, ::testing::Values(1, 2, 3, 0, 7));

// Each entry throws the hero sideways by (x of one random point in the unit sphere, 0, z of a
// second) × 100000, over one physics step.
Vec3 ExpectedWaterSpeed(Random random, float mass) {
    // The generator is passed by value, so these draws leave the world's own sequence where it was
    // and the hero's next draws match them. The x point must be drawn before the z point. With a
    // mass of 100, an x of 0.5 gives 10 units per second.
    const float x = random.InsideUnitSphere().x;
    const float z = random.InsideUnitSphere().z;
    return Vec3{x, 0.0f, z} * 100000.0f * kFrame / mass;
}

TEST(HeroPickup, EachEntryIntoWaterSplashesForTwoSecondsAndPushesAnewLeavingHidesTheSplash) {
    PickupWorld w;
    const Vec3 pool{20.0f, 1.0f, 20.0f};
    w.Volume("Water", pool, Vec3{4.0f});
    w.Frames(1);
    const SceneObject& splash = *w.hero()._waterSplash.Get();
    const float mass = w.heroBody().mass;

    const Vec3 firstPush = ExpectedWaterSpeed(w.world.Rng(), mass);
    w.MoveHero(pool);
    w.Frames(1);
    const double firstEntry = w.world.Time();
    EXPECT_TRUE(splash.ActiveSelf());
    // The touch is noticed in one step and the push shows in the velocity after the next, hence a
    // second frame before the comparison.
    w.Frames(1);
    EXPECT_NEAR(glm::distance(w.heroBody().Velocity(), firstPush), 0.0f, 1e-3f);
    w.MoveHero({40.0f, 3.0f, 40.0f});
    w.Frames(1);
    EXPECT_FALSE(splash.ActiveSelf()) << "leaving the water hides the splash at once";

    // The second entry comes while the first splash still has about half a second to run, so a
    // timer left over from the first would hide the splash too early.
    w.RunUntil(firstEntry + 1.5);
    const Vec3 secondPush = ExpectedWaterSpeed(w.world.Rng(), mass);
    w.MoveHero(pool);
    w.Frames(1);
    const double secondEntry = w.world.Time();
    w.Frames(1);
    EXPECT_NEAR(glm::distance(w.heroBody().Velocity(), secondPush), 0.0f, 1e-3f);
    EXPECT_GT(glm::distance(firstPush, secondPush), 1.0f);
    // Held in the water, past the end of the first entry's splash.
    while (w.world.Time() < secondEntry + 2.0 - kFrame / 2) {
        // Put back every frame, because the push would otherwise carry the hero out of the water
        // and hide the splash.
        w.MoveHero(pool);
        ASSERT_TRUE(splash.ActiveSelf()) << "at " << w.world.Time() - secondEntry;
        w.Frames(1);
    }
    w.MoveHero(pool);
    w.Frames(2);
    EXPECT_FALSE(splash.ActiveSelf());
}

TEST(HeroPickup, TheMaskIsWornAtOnceAndTheLevelWonTwoSecondsLater) {
    PickupWorld w;
    SceneObject& mask = LandedMask(w);
    const HeroMovementController& hero = w.hero();
    ASSERT_TRUE(hero.Masks[0]->ActiveSelf());
    w.MoveHero(mask.Position());
    w.Frames(1);
    const double picked = w.world.Time();
    EXPECT_FALSE(mask.ActiveSelf());
    EXPECT_FALSE(hero.Masks[0]->ActiveSelf());
    EXPECT_TRUE(hero.Masks[1]->ActiveSelf());
    EXPECT_FALSE(w.game().Win);
    // If the win never comes, the loop stops at 3 s and the check for 2 s fails instead of
    // hanging.
    while (!w.game().Win && w.world.Time() < picked + 3.0) {
        w.Frames(1);
    }
    EXPECT_NEAR(w.world.Time() - picked, 2.0, kFrame + kTimeSlack);
}

TEST(MaskLanding, TheMaskStaysExactlyWhereItTouchedTheGroundThoughStillMoving) {
    PickupWorld w;
    SceneObject& mask = LandedMask(w);
    ASSERT_TRUE(mask.GetComponent<MaskController>()->_onGround);
    EXPECT_TRUE(mask.GetComponent<RigidBody>()->IsKinematic());
    const Vec3 landed = mask.Position();
    EXPECT_GT(landed.x, 1.0f) << "thrown sideways, it was still moving when it landed";
    w.Frames(100);
    // Exact equality is meant: the body is kinematic after landing, so two seconds of gravity and
    // leftover speed must not shift it at all.
    EXPECT_EQ(mask.Position(), landed);
}

}  // namespace
}  // namespace kd::test
