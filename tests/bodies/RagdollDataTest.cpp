// A fallen body is no enemy: its ragdoll never counts as a hit on the hero's side or an arrival
// at the castle, and a ragdoll that could (a part carrying a tag) is reported when the scene
// loads.

#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "tests/bodies/BodiesWorld.h"
#include "tests/game/GameWorld.h"

namespace kd::test {
namespace {

TEST(Ragdoll, FallingThroughTheHeroAndTheCastleCountsAsNothing) {
    GameWorld w;
    w.AddCircle(10.0f);
    w.AddGame();
    CastleManager& castle = w.AddCastle();
    HeroMovementController& hero = w.AddHero();
    w.Start();
    // The game's gravity, which the game world of the tests switches off: the ragdolls must fall.
    w.physics.SetGravity(Vec3{0.0f, -9.81f, 0.0f});
    w.Step(1);
    // Above the castle's volume, and above the hero, who stands at (0, 1, -8).
    CharacterManager& onCastle = Character(w.world, Vec3{0.0f, 3.0f, 0.0f});
    CharacterManager& onHero = Character(w.world, Vec3{0.0f, 1.0f, -8.0f});
    onCastle.Falling();
    onHero.Falling();
    w.StepFor(1.5);
    EXPECT_LT(onCastle._ragdoll->Position().y, 2.0f) << "it fell through the castle's volume";
    EXPECT_EQ(castle._explosionPart->ParticleCount(), 0u) << "no castle hit";
    EXPECT_EQ(hero._killStreak, 0) << "no hit";
}

TEST(Ragdoll, APartCarryingATagIsReportedWhenTheSceneLoads) {
    ComponentRegistry registry;
    RegisterAllTypes(registry);
    DataFiles files;
    files["game.json"] = R"({"scenes": ["scenes/Main Scene.json"]})";
    files["scenes/Main Scene.json"] = R"({"objects": [{
        "name": "Troll",
        "components": [{"type": "CharacterManager", "fields": {"_body": "Troll/Body", "_ragdoll": "Troll/Ragdoll"}}],
        "children": [
          {"name": "Body"},
          {"name": "Ragdoll", "active": false,
           "components": [{"type": "RigidBody", "fields": {"isKinematic": true}}],
           "children": [{"name": "Arm", "tag": "Enemy2"}]}
        ]}]})";
    DataErrors errors;
    EXPECT_EQ(GameData::Load(registry, files, errors), nullptr);
    EXPECT_NE(errors.Text().find("scenes/Main Scene.json: /objects/0/components/0/fields/_ragdoll: "
                                 "no object of the ragdoll may carry a tag"),
              std::string::npos)
        << errors.Text();
}

}  // namespace
}  // namespace kd::test
