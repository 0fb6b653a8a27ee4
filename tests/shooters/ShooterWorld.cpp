/*
 * Builds by hand the object trees that a spawn manager takes as prefabs, runs one frame so that
 * its pools fill, and then offers the steps a test is made of: bring on an archer, put things in
 * its way and let time pass. The templates belong to the fixture, not to the world, while the
 * spawn manager and the archer template point at them. Time passes in whole frames of kFrame. The
 * run log and the hero are global state, so the constructor resets the first and the destructor
 * clears the second.
 */
#include "tests/shooters/ShooterWorld.h"

#include <cmath>
#include <stdexcept>

#include "castle/ArcherController.h"
#include "castle/ArrowController.h"
#include "castle/BallistaController.h"
#include "castle/CannonBallController.h"
#include "castle/CannonController.h"
#include "castle/CastleManager.h"
#include "gamebase/HeroPlace.h"
#include "gamebase/RunLog.h"
#include "hero/HeroMovementController.h"
#include "pickups/RewardManager.h"
#include "platform/anim/AnimationSet.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/fx/EffectsSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "spawning/SpawnManager.h"
#include "tests/support/GameAnimations.h"

namespace kd::test {

namespace {

void Sphere(SceneObject& object, float radius, bool trigger) {
    auto& sphere = object.AddComponent<SphereCollider>();
    sphere.radius = radius;
    sphere.isTrigger = trigger;
}

std::unique_ptr<SceneObject> Bare(const std::string& name) {
    return std::make_unique<SceneObject>(name);
}

// A coin as the field counts it: nothing but the coin's tag.
std::unique_ptr<SceneObject> Coin() {
    auto coin = Bare("Coin");
    coin->SetTag("Coin");
    return coin;
}

// Arrows and bolts share one controller and one speed; the tag and the `bolt` flag tell them
// apart.
std::unique_ptr<SceneObject> Projectile(const std::string& tag, bool bolt) {
    auto arrow = std::make_unique<SceneObject>(tag);
    arrow->SetTag(tag);
    Sphere(*arrow, 0.1f, true);
    auto& flight = arrow->AddComponent<ArrowController>();
    flight._speed = ShooterWorld::kArrowSpeed;
    flight.bolt = bolt;
    return arrow;
}

std::unique_ptr<SceneObject> Ball() {
    auto ball = std::make_unique<SceneObject>("Ball");
    ball->SetTag("Ball");
    Sphere(*ball, 0.2f, true);
    auto& body = ball->AddComponent<RigidBody>();
    body.useGravity = false;
    auto& flight = ball->AddComponent<CannonBallController>();
    flight.rb = &body;
    return ball;
}

// The sphere is solid, unlike the trigger spheres of the projectiles and the archer. DropOfDeath
// finds a reward by this tag and reads its type from the RewardManager.
std::unique_ptr<SceneObject> Reward() {
    auto reward = std::make_unique<SceneObject>("Reward");
    reward->SetTag("Reward");
    Sphere(*reward, 0.3f, false);
    reward->AddComponent<RigidBody>().useGravity = false;
    reward->AddComponent<RewardManager>();
    return reward;
}

// Apart from the reward prefab, the controller's references point at objects inside this tree. The
// hand arrow hangs under the body and starts hidden: the tests take its active flag as the sign
// that the archer is drawing.
std::unique_ptr<SceneObject> Archer(const SceneObject& reward) {
    auto root = std::make_unique<SceneObject>("Archer");
    root->SetTag("Enemy1");
    Sphere(*root, 0.5f, true);
    auto& archer = root->AddComponent<EnemyArcherController>();
    SceneObject& body = root->CreateChild("Body");
    auto& animator = body.AddComponent<Animator>();
    animator.animationSet = "Archer";
    SceneObject& hand = body.CreateChild("HandArrow");
    hand.SetLocalPosition({0.3f, 1.4f, 0.4f});
    hand.SetActive(false);
    SceneObject& looks = root->CreateChild("Looks");
    archer._liveMat = &looks.AddComponent<Material>(MaterialValues{{0.2f, 0.6f, 0.2f, 1.0f}});
    archer._deathMat =
        &looks.CreateChild("Dead").AddComponent<Material>(MaterialValues{{0.3f, 0.3f, 0.3f, 1.0f}});
    archer._bodyMesh = &body.AddComponent<MeshRenderer>();
    archer._animator = &animator;
    archer._body = &body;
    archer._arrow = &hand;
    archer._blood = &root->CreateChild("Blood").AddComponent<ParticleSystem>();
    archer._rewardPrefab = &reward;
    archer._speed = ShooterWorld::kArcherSpeed;
    archer.rot = {0.0f, 90.0f, 0.0f};
    return root;
}

}  // namespace

ShooterWorld::ShooterWorld() {
    RunLog::Reset();
    world.SetPreferences(&store_);
    // 1/64 has an exact binary form, so the cast to float loses nothing and the physics step
    // equals the frame.
    world.SetPhysicsStep(static_cast<float>(kFrame));
    // The field has no ground: without gravity balls fly straight and rewards stay where they
    // drop, so the tests measure the shooters' aim alone.
    world.AddSystem(std::make_unique<PhysicsWorld>()).SetGravity(Vec3{0.0f});
    world.AddSystem(std::make_unique<AnimationSystem>(GameAnimations()));
    world.AddSystem(std::make_unique<EffectsSystem>());
    world.Rng().Seed(7);

    SceneObject& points = world.CreateObject("SpawnPoints");
    points.CreateChild("Point").SetPosition(kSpawn);

    // Kept before the archer template is built, because that template stores the reward's address.
    const SceneObject& reward = Keep(Reward());
    auto spawnerTree = std::make_unique<SceneObject>("Spawner");
    auto& spawner = spawnerTree->AddComponent<SpawnManager>();
    spawner._spawnRefParent = &points;
    spawner.prefabs = {&Keep(Bare("Soldier")),
                       &Keep(Archer(reward)),
                       &Keep(Projectile("Arrow", false)),
                       &Keep(Bare("Troll")),
                       &Keep(Bare("Slash")),
                       &Keep(Coin()),
                       &Keep(Projectile("Bolt", true)),
                       &Keep(Ball())};
    // The move passes on ownership, not the object itself, so `spawner` still refers to the
    // component and can be stopped below.
    world.Add(std::move(spawnerTree));
    // The first frame fills the pools; the waves are stopped so each test brings its own enemies.
    world.Step(kFrame);
    spawner.StopAllRoutines();
}

// This body runs before the members are destroyed, so the global hero pointers are cleared while
// the hero still exists and the next test does not inherit them.
ShooterWorld::~ShooterWorld() {
    HeroMovementController::instance = {};
    HeroPlace::hero = {};
}

// The vector may move its unique_ptrs as it grows, but the trees stay where they are, so
// references returned earlier remain valid.
SceneObject& ShooterWorld::Keep(std::unique_ptr<SceneObject> tree) {
    templates_.push_back(std::move(tree));
    return *templates_.back();
}

// Rounds to the nearest frame: 1.9 s is 121.6 frames and runs 122, 0.1 s is 6.4 and runs 6. One
// after the other they make 128 frames, exactly 2 s.
void ShooterWorld::Seconds(double seconds) {
    const long frames = std::lround(seconds / kFrame);
    for (long i = 0; i < frames; ++i) {
        world.Step(kFrame);
    }
}

// Tests the condition before each step, so one that already holds gives 0 with no step taken; a
// caller that demands more than 0 rejects both that and a timeout. The limit is inclusive: with 3
// s the last test comes after 192 frames, and a failed wait leaves the world 193 frames on.
double ShooterWorld::Until(const std::function<bool()>& done, double limit) {
    for (int frame = 0; frame * kFrame <= limit; ++frame) {
        if (done()) {
            return frame * kFrame;
        }
        world.Step(kFrame);
    }
    return -1.0;
}

// The new archer is recognised by its place, as earlier ones have marched away from the spawn
// point. Let the world step between two calls: with two archers on the spot, the first one found
// is returned.
EnemyArcherController& ShooterWorld::SpawnArcher() {
    SpawnManager::instance->AddEnemy1();
    const Vec3 placed{kSpawn.x, SpawnManager::kEnemyHeight, kSpawn.z};
    for (SceneObject* archer : Live("Enemy1")) {
        if (glm::distance(archer->Position(), placed) < 1e-4f) {
            return *archer->GetComponent<EnemyArcherController>();
        }
    }
    throw std::logic_error("AddEnemy1 placed no archer at the spawn point");
}

// The box is thin along the archers' road and wide across it, so an archer marching along x passes
// right through. LeaveClock times the moment it leaves.
SceneObject& ShooterWorld::BorderAt(float x) {
    SceneObject& border = world.CreateObject("Border");
    border.SetTag("Border");
    border.SetPosition({x, 0.0f, 0.0f});
    auto& box = border.AddComponent<BoxCollider>();
    box.size = {0.5f, 10.0f, 100.0f};
    box.isTrigger = true;
    return border;
}

SceneObject& ShooterWorld::AddCastle() {
    auto castle = std::make_unique<SceneObject>("Castle");
    castle->SetTag("Castle");
    Sphere(*castle, 2.0f, true);
    castle->AddComponent<CastleManager>().SaveGame.target = &save_;
    return world.Add(std::move(castle));
}

// The hero is owned here and not added to the world, so World::Step does not reach it. A second
// call destroys the earlier hero and points both globals at the new one.
void ShooterWorld::PlaceHero(Vec3 position) {
    hero_ = std::make_unique<SceneObject>("Hero");
    hero_->SetPosition(position);
    HeroMovementController::instance = &hero_->AddComponent<HeroMovementController>();
    HeroPlace::hero = hero_.get();
}

SceneObject& ShooterWorld::Dummy(const std::string& tag, Vec3 position) {
    SceneObject& enemy = world.CreateObject(tag);
    enemy.SetTag(tag);
    enemy.SetPosition(position);
    Sphere(enemy, 0.5f, true);
    return enemy;
}

// The tree is wired completely before it joins the world, so the defender's references are in
// place when its components first run there.
DefenderController& ShooterWorld::AddDefender(Defender kind, Vec3 position, float range,
                                              bool active) {
    auto root = std::make_unique<SceneObject>("Defender");
    root->SetPosition(position);
    root->SetActive(active);
    Sphere(*root, range, true);
    SceneObject& base = root->CreateChild("Base");
    SceneObject& muzzle = base.CreateChild("Muzzle");
    muzzle.SetLocalPosition(kForward);
    muzzle.SetActive(false);
    DefenderController* defender = nullptr;
    if (kind == Defender::Archer) {
        auto& archer = root->AddComponent<ArcherController>();
        auto& animator = base.AddComponent<Animator>();
        animator.animationSet = "Defender";
        archer._animator = &animator;
        defender = &archer;
    } else {
        // Both branches of the conditional need one common type, hence the cast of the ballista to
        // the base class; the cannon then converts by itself.
        SiegeEngineController& engine =
            kind == Defender::Ballista
                ? static_cast<SiegeEngineController&>(root->AddComponent<BallistaController>())
                : root->AddComponent<CannonController>();
        auto& flash = base.CreateChild("Flash").AddComponent<ParticleSystem>();
        flash.burstCount = 8;
        engine._muzzlePart = &flash;
        engine._cannonBase = &base;
        engine.recPos0 = Vec3{0.0f};
        engine.recPos1 = {0.0f, 0.0f, -0.3f};
        defender = &engine;
    }
    defender->_arrow = &muzzle;
    world.Add(std::move(root));
    return *defender;
}

std::vector<SceneObject*> ShooterWorld::Live(const std::string& tag) const {
    std::vector<SceneObject*> found;
    world.FindWithTag(tag, found);
    return found;
}

}  // namespace kd::test
