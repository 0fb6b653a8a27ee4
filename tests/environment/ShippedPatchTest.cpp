// The first level's patches as the shipped data makes them: the pond comes at its delay, the hero
// that stands in it is splashed and shoved sideways (not fired through the fence), and the dirt
// patch, which touches nothing, comes and goes on its own clock.

#include <gtest/gtest.h>

#include "environment/ObstacleController.h"
#include "hero/HeroMovementController.h"
#include "platform/World.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/ShippedScene.h"

namespace kd::test {
namespace {

TEST(ShippedPatches, ThePondSplashesAndShovesAHeroStandingInIt) {
    ShippedScene shipped(3);
    ASSERT_TRUE(shipped.Opened()) << shipped.errors.Text();
    World& world = shipped.world;
    shipped.Seconds(0.5);
    SceneObject* pond = world.Find("Level 1");
    ASSERT_NE(pond, nullptr);
    pond = pond->FindChild("Obstacles")->FindChild("Pond");
    SceneObject& patch = *pond->GetComponent<ObstacleController>()->_obs.Get();
    SceneObject& dirt =
        *world.Find("Level 1")->FindChild("Obstacles")->FindChild("Dirt Patch")->FindChild("Patch");
    EXPECT_EQ(pond->GetComponent<ObstacleController>()->obstacleType,
              ObstacleController::ObstacleType::Water);
    shipped.Seconds(4.0);
    EXPECT_TRUE(dirt.IsLive()) << "the dirt patch's delay is 4 s";
    EXPECT_FALSE(patch.IsLive()) << "the pond's is 12 s";
    shipped.Seconds(8.0);
    ASSERT_TRUE(patch.IsLive());

    HeroMovementController& hero = *HeroMovementController::instance.Get();
    SceneObject& splash = *hero._waterSplash.Get();
    ASSERT_FALSE(splash.ActiveSelf());
    const Vec3 at = patch.Position();
    hero.Object().SetPosition(Vec3{at.x, hero.Object().Position().y, at.z});
    shipped.Seconds(0.1);
    EXPECT_TRUE(splash.ActiveSelf()) << "splashed";
    const Vec3 shove = hero.Object().GetComponent<RigidBody>()->Velocity();
    EXPECT_NEAR(shove.y, 0.0f, 0.5f);
    EXPECT_GT(glm::length(Vec2(shove.x, shove.z)), 0.1f) << "shoved";
    EXPECT_LE(glm::length(Vec2(shove.x, shove.z)), 8.0f) << "not fired off";
}

}  // namespace
}  // namespace kd::test
