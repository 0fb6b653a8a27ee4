// The troll's ragdoll as the shipped data makes it: a fallen troll's body is handed to its
// ragdoll by its death clip, the ragdoll comes to rest on the ground where the troll fell,
// meeting nothing but the ground, and the troll stands whole again when its pool hands it out.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "castle/CastleManager.h"
#include "enemies/CharacterManager.h"
#include "enemies/EnemyTrollController.h"
#include "hero/HeroMovementController.h"
#include "platform/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferenceStore.h"
#include "spawning/SpawnManager.h"
#include "tests/support/ShippedScene.h"

namespace kd::test {
namespace {

void ForEachBody(SceneObject& part, const std::function<void(SceneObject&)>& visit) {
    if (part.GetComponent<RigidBody>() != nullptr) {
        visit(part);
    }
    for (std::size_t i = 0; i < part.ChildCount(); ++i) {
        ForEachBody(part.Child(i), visit);
    }
}

TEST(ShippedRagdoll, AFallenTrollLiesOnTheGroundWhereItFellAndStandsAgainInItsNextLife) {
    ShippedScene shipped(5, [](PreferenceStore& prefs) { prefs.SetInt("LevelValue", 2); });
    ASSERT_TRUE(shipped.Opened()) << shipped.errors.Text();
    World& world = shipped.world;
    while (SpawnManager::instance == nullptr || world.FrameCount() < 3) {
        world.Step(ShippedScene::kFrame);
    }
    SpawnManager& spawner = *SpawnManager::instance;
    spawner.StopAllRoutines();
    spawner.AddEnemy3();
    std::vector<SceneObject*> trolls;
    world.FindWithTag("Enemy2", trolls);
    ASSERT_EQ(trolls.size(), 1u);
    SceneObject& troll = *trolls[0];
    troll.SetPosition(Vec3{6.0f, troll.Position().y, -8.0f});  // in the field, off the hero's way
    auto& character = *troll.GetComponent<CharacterManager>();
    SceneObject& ragdoll = *character._ragdoll.Get();
    const int streak = HeroMovementController::instance->_killStreak;
    const std::size_t explosions = CastleManager::instance->_explosionPart->ParticleCount();

    troll.GetComponent<EnemyTrollController>()->Death("test");
    shipped.Seconds(0.1);
    EXPECT_TRUE(character.freeze) << "the fall is handed over a moment into the death clip";
    shipped.Seconds(0.1);
    ASSERT_FALSE(character.freeze);
    EXPECT_TRUE(ragdoll.IsLive());
    EXPECT_FALSE(character._body->IsLive());
    EXPECT_EQ(RagdollCount::Of(&world)->down, 1);

    shipped.Seconds(2.0);
    ForEachBody(ragdoll, [&](SceneObject& part) {
        SCOPED_TRACE(part.Name());
        EXPECT_GT(part.Position().y, -0.1f) << "not through the ground";
        EXPECT_LT(part.Position().y, 1.2f) << "down on it";
        EXPECT_LT(glm::distance(Vec2(part.Position().x, part.Position().z), Vec2(6.0f, -8.0f)),
                  3.0f)
            << "where the troll fell";
        EXPECT_LT(glm::length(part.GetComponent<RigidBody>()->Velocity()), 1.0f) << "at rest";
    });
    EXPECT_EQ(HeroMovementController::instance->_killStreak, streak);
    EXPECT_EQ(CastleManager::instance->_explosionPart->ParticleCount(), explosions);

    shipped.Seconds(1.0);  // 3 s after its death the troll is back in its pool
    EXPECT_FALSE(troll.IsLive());
    EXPECT_EQ(RagdollCount::Of(&world)->down, 0);
    spawner.AddEnemy3();
    ASSERT_TRUE(troll.IsLive()) << "the pool hands the same troll out again";
    EXPECT_TRUE(character.freeze);
    EXPECT_TRUE(character._body->IsLive());
    EXPECT_FALSE(ragdoll.IsLive());
}

}  // namespace
}  // namespace kd::test
