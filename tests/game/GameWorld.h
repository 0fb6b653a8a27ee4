#pragma once
// A small game world for the behaviour tests, built in code: the systems the program adds, a
// preference store in memory, the progress record bound to it, the log captured, and kits that
// add one game object each (spawner with its eight templates, circle, game manager, castle,
// hero). Objects are gathered first and put into the world together by Start(), as a scene
// load does, so every creation step finds the whole scene.
//
//   GameWorld w;
//   CircleController& circle = w.AddCircle(6.0f);
//   w.AddGame();
//   w.Start();
//   w.StepFor(10.0);

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "castle/CastleManager.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyTrollController.h"
#include "game/GameManager.h"
#include "gamebase/SaveScript.h"
#include "hero/CircleController.h"
#include "hero/HeroMovementController.h"
#include "platform/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/graphics/Material.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/PreferenceStore.h"
#include "spawning/SpawnManager.h"
#include "tests/support/CaseName.h"
#include "tests/support/EnemyDrops.h"

namespace kd::test {

/// The frame time of the tests: one physics step per frame at normal speed.
inline constexpr double kFrame = 0.02;

/// The shop and level lists of a game manager.
struct Levels {
    std::vector<int> cLimits{1, 2, 3};
    std::vector<int> wLimits{1, 2, 3};
    std::vector<int> pricesW{10, 20, 30, 40};
    std::vector<int> pricesC{15, 25, 35, 45};
};

/// The eight templates of the spawner, in pool order.
struct SpawnTemplates {
    SceneObject* soldier = nullptr;
    SceneObject* archer = nullptr;
    SceneObject* arrow = nullptr;
    SceneObject* troll = nullptr;
    SceneObject* slash = nullptr;
    SceneObject* coin = nullptr;
    SceneObject* bolt = nullptr;
    SceneObject* ball = nullptr;
};

class GameWorld final : public SceneSource {
public:
    /// With a store in memory, or in the file `prefsPath`.
    explicit GameWorld(std::string prefsPath = {});
    ~GameWorld() override;

    // ---- building ------------------------------------------------------------------------

    /// A detached template that lives as long as the fixture.
    SceneObject& Template(std::string name, std::string tag = {});
    /// An object that enters the world at Start().
    SceneObject& Object(std::string name, std::string tag = {}, Vec3 position = Vec3{0.0f});
    /// Fills the record from the store the first time (as the program does when a run
    /// begins; later scenes find the record as the last one left it), links the kits
    /// to each other and puts every gathered object into the world.
    void Start();
    /// Makes `build` the one scene of the world and loads it; restarts rebuild it the same way.
    void UseScene(std::function<void(GameWorld&)> build);

    /// A spawner with its eight templates; spawn points far from the field unless given.
    SpawnManager& AddSpawner(std::vector<Vec3> points = {{100.0f, 5.0f, 100.0f}});
    /// The attack circle at local scale (start, 1, start).
    CircleController& AddCircle(float start);
    /// The game manager with one level set-up per entry of `levels.cLimits`.
    GameManager& AddGame(const Levels& levels = {});
    /// The castle at the origin, on a base piece, with `parts` parts that each replace the last.
    CastleManager& AddCastle(int parts = 3);
    /// The hero at (0, 1, -8) with four weapons and the camera.
    HeroMovementController& AddHero();

    // ---- running -------------------------------------------------------------------------

    void Step(int frames = 1, double frame = kFrame);
    /// Steps until `seconds` of scaled time have passed.
    void StepFor(double seconds, double frame = kFrame);
    /// The object carrying `tag` that `place` made live (taken from a pool or made new).
    SceneObject& Placed(std::string_view tag, const std::function<void()>& place);
    /// A fresh soldier from the pool, placed at `at` (between frames).
    EnemyController& Soldier(Vec3 at);
    /// A fresh troll from the pool, placed at `at` (between frames).
    EnemyTrollController& Troll(Vec3 at);

    /// True when a log line containing `part` was written.
    bool Logged(std::string_view part) const;
    /// Live top-level objects called `name`.
    int LiveNamed(std::string_view name) const;
    /// Live objects carrying `tag`.
    int LiveWithTag(std::string_view tag) const;

    // ---- SceneSource ---------------------------------------------------------------------

    int SceneCount() const override { return 1; }
    std::string SceneName(int) const override { return "Main Scene"; }
    void BuildScene(World&, int) override;

    // Declared first so that they outlive the world's objects.
    std::vector<std::unique_ptr<SceneObject>> templates;
    PreferenceStore prefs;
    SaveScript record;
    World world;
    PhysicsWorld& physics;
    std::vector<std::string> log;
    SpawnTemplates spawned;
    Material* liveMat = nullptr;
    Material* deathMat = nullptr;
    SceneObject* rewardTemplate = nullptr;

private:
    void MakeSpawnTemplates();
    void MakeTrollTemplate();
    // The fields a marching enemy's template shares with the others, `body` being its animated
    // body; its blood effect becomes the root's last child.
    void ArmEnemy(MarchingEnemy& enemy, SceneObject& body);

    std::vector<std::unique_ptr<SceneObject>> pending_;
    std::function<void(GameWorld&)> build_;
    bool runBegun_ = false;
    SpawnManager* spawner_ = nullptr;
    GameManager* game_ = nullptr;
    CastleManager* castle_ = nullptr;
    HeroMovementController* hero_ = nullptr;
};

/// A burst of one long-lived particle per Play, so that plays can be counted.
ParticleSystem& CountingEffect(SceneObject& object);

}  // namespace kd::test
