#pragma once
// A small field for the pickup tests, built in code: the ground, the game manager with its money
// counter anchor and the castle, the spawn manager with a coin template (the other seven pools
// hold empty objects), and a hero with one trigger volume who stays where he is put. One frame
// is one physics step of 0.02 s.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "castle/CastleManager.h"
#include "enemies/MaskController.h"
#include "game/GameManager.h"
#include "gamebase/SaveScript.h"
#include "hero/HeroMovementController.h"
#include "pickups/CoinManager.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferenceStore.h"
#include "spawning/SpawnManager.h"

namespace kd::test {

inline constexpr float kFrame = 0.02f;

class PickupWorld {
public:
    struct Options {
        bool coinIsTrigger = true;  ///< the coin's collider: a trigger volume or a solid sphere
        int pricesW = 100;
        int pricesC = 100;
    };

    PickupWorld() : PickupWorld(Options{}) {}
    explicit PickupWorld(Options options) {
        SetLogToStderr(false);
        SetLogSink([this](std::string_view line) { log.emplace_back(line); });
        world.Rng().Seed(7);
        world.SetPreferences(&store);
        record.Bind(store);
        BuildTemplates(options);
        std::vector<std::unique_ptr<SceneObject>> scene;
        scene.push_back(Ground());
        scene.push_back(Castle());
        scene.push_back(Spawner());
        scene.push_back(Hero());
        scene.push_back(Game(options));
        world.AddAll(std::move(scene));
        Frames(1);  // first-frame steps: the pools fill, the hero and the game manager load
    }
    // The scene goes before the templates and the record that its objects point at.
    ~PickupWorld() {
        world.UnloadScene();
        SetLogSink(nullptr);
        SetLogToStderr(true);
    }
    PickupWorld(const PickupWorld&) = delete;
    PickupWorld& operator=(const PickupWorld&) = delete;

    /// Runs `count` frames of one physics step each.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(kFrame);
        }
    }
    /// Runs frames until `seconds` of scaled time have passed since the world began.
    void RunUntil(double seconds) {
        while (world.Time() + kFrame / 2 < seconds) {
            world.Step(kFrame);
        }
    }

    /// A coin dropped the way a fallen enemy drops one.
    SceneObject& DropCoin(Vec3 at) {
        std::vector<SceneObject*> before;
        world.FindWithTag("Coin", before);
        SpawnManager::instance->AddCoin(at, nullptr);
        std::vector<SceneObject*> after;
        world.FindWithTag("Coin", after);
        for (SceneObject* coin : after) {
            if (std::find(before.begin(), before.end(), coin) == before.end()) {
                return *coin;
            }
        }
        return *after.front();  // unreachable: AddCoin makes one more coin live
    }
    /// Drops a coin and waits until it lies on the ground.
    SceneObject& LandedCoin(Vec3 at) {
        SceneObject& coin = DropCoin(at);
        for (int i = 0; i < 500 && !Coin(coin)._onGround; ++i) {
            Frames(1);
        }
        return coin;
    }
    static CoinManager& Coin(SceneObject& coin) { return *coin.GetComponent<CoinManager>(); }

    /// Puts the hero at `at`, at rest.
    void MoveHero(Vec3 at) {
        heroObject().SetPosition(at);
        heroBody().SetVelocity(Vec3{0.0f});
    }
    SceneObject& heroObject() const { return HeroMovementController::instance->Object(); }
    RigidBody& heroBody() const { return *heroObject().GetComponent<RigidBody>(); }
    HeroMovementController& hero() const { return *HeroMovementController::instance; }
    GameManager& game() const { return *GameManager::instance; }
    int Money() const { return game().money; }

    /// A live object with a trigger box, tagged `tag`.
    SceneObject& Volume(const std::string& tag, Vec3 at, Vec3 size) {
        SceneObject& object = world.CreateObject(tag);
        object.SetTag(tag);
        object.SetPosition(at);
        auto& box = object.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        return object;
    }

    /// True when a log line so far contains `text`.
    bool Logged(std::string_view text) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    std::vector<std::string> log;
    World world;
    PhysicsWorld& physics = world.AddSystem(std::make_unique<PhysicsWorld>());
    PreferenceStore store{""};
    SaveScript record;

private:
    void BuildTemplates(const Options& options) {
        for (int i = 0; i < 8; ++i) {
            templates_.push_back(std::make_unique<SceneObject>("pooled" + std::to_string(i)));
        }
        SceneObject& coin = *templates_[5];
        coin.SetName("coin");
        coin.SetTag("Coin");
        coin.AddComponent<RigidBody>();
        auto& sphere = coin.AddComponent<SphereCollider>();
        sphere.radius = 0.3f;
        sphere.isTrigger = options.coinIsTrigger;
        auto& manager = coin.AddComponent<CoinManager>();
        manager._coinObj = &coin.CreateChild("model");

        auto mask = std::make_unique<SceneObject>("mask");
        mask->SetTag("Mask");
        mask->AddComponent<RigidBody>();
        mask->AddComponent<SphereCollider>().isTrigger = true;
        mask->AddComponent<MaskController>();
        templates_.push_back(std::move(mask));
    }

    std::unique_ptr<SceneObject> Ground() {
        auto ground = std::make_unique<SceneObject>("ground");
        ground->SetTag("Ground");
        ground->SetLocalPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<BoxCollider>().size = Vec3{200.0f, 1.0f, 200.0f};
        return ground;
    }

    std::unique_ptr<SceneObject> Castle() {
        auto castle = std::make_unique<SceneObject>("castle");
        castle->SetTag("Castle");
        castle_ = &castle->AddComponent<CastleManager>();
        castle_->SaveGame.target = &record;
        return castle;
    }

    std::unique_ptr<SceneObject> Spawner() {
        auto spawner = std::make_unique<SceneObject>("spawner");
        auto& manager = spawner->AddComponent<SpawnManager>();
        for (std::size_t i = 0; i < manager.prefabs.size(); ++i) {
            manager.prefabs[i] = templates_[i].get();
        }
        return spawner;
    }

    // Far from the castle and the coins, above the ground, out of gravity's reach.
    std::unique_ptr<SceneObject> Hero() {
        auto hero = std::make_unique<SceneObject>("hero");
        hero->SetTag("Hero");
        hero->SetLocalPosition({40.0f, 3.0f, 40.0f});
        auto& body = hero->AddComponent<RigidBody>();
        body.useGravity = false;
        body.mass = 100.0f;
        hero->AddComponent<SphereCollider>().isTrigger = true;
        auto& animator = hero->AddComponent<Animator>();
        auto& controller = hero->AddComponent<HeroMovementController>();
        hero_ = &controller;
        SceneObject& holder = hero->CreateChild("char");
        holder.CreateChild("model");
        controller._currentChar = &holder;
        controller._currentAnimator = &animator;
        controller._swordImage = &hero->CreateChild("sword");
        controller._camera = &hero->CreateChild("camera").AddComponent<Camera>();
        controller.SaveGame.target = &record;
        controller.Weapons = {Inactive(*hero, "weapon")};
        controller.Signs = {Inactive(*hero, "sign")};
        controller.weaponPowers = {1.0f};
        controller.Masks = {Inactive(*hero, "mask0"), Inactive(*hero, "mask1")};
        controller._waterSplash = Inactive(*hero, "splash");
        return hero;
    }

    std::unique_ptr<SceneObject> Game(const Options& options) {
        auto game = std::make_unique<SceneObject>("game");
        auto& manager = game->AddComponent<GameManager>();
        manager.SaveGame.target = &record;
        manager.LevelPrefs = {Inactive(*game, "level0")};
        manager.LevelCLimits = {1};
        manager.LevelWLimit = {1};
        manager.Masks = {templates_[8].get(), templates_[8].get()};
        manager.PricesW = {options.pricesW, options.pricesW};
        manager.PricesC = {options.pricesC, options.pricesC};
        manager.coinRef = &game->CreateChild("counter");
        manager.upgradeButton = Inactive(*game, "upgradeButton");
        manager._hero = hero_;
        manager._castle = castle_;
        return game;
    }

    static ObjectRef Inactive(SceneObject& parent, const std::string& name) {
        SceneObject& child = parent.CreateChild(name);
        child.SetActive(false);
        return &child;
    }

    std::vector<std::unique_ptr<SceneObject>> templates_;
    HeroMovementController* hero_ = nullptr;
    CastleManager* castle_ = nullptr;
};

}  // namespace kd::test
