/*
 * Loads the real game data and main scene, then lets a test drive them frame by frame. The
 * constructor runs the scene just long enough for the spawn manager to fill its pools, then stops
 * its routines. Tests then bring on enemies and coins through that manager and advance time with
 * Seconds or Tap. A trace is opened by StartTrace and read and deleted by Traced, in that order.
 */
#include "tests/abilities/AbilityWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "enemies/MarchingEnemy.h"
#include "pickups/RewardManager.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "spawning/SpawnManager.h"

namespace kd::test {

AbilityWorld::AbilityWorld() {
    SetLogToStderr(false);
    DataErrors errors;
    setup_ = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
    if (setup_ == nullptr) {
        ADD_FAILURE() << errors.Text();
        return;
    }
    world.SetScreenSize({540.0f, 1170.0f});
    // A fixed seed makes the random draws repeat from run to run.
    world.Rng().Seed(5);
    setup_->Prepare(world, store_, 1);
    const GameData& data = setup_->Data();
    for (int i = 0; i < data.SceneCount(); ++i) {
        if (data.SceneName(i) == "Main Scene") {
            world.LoadScene(i);
        }
    }
    // Six frames, enough for the first-frame step and well short of the 3 s wave interval.
    Seconds(0.1);
    // The pools are full; the waves stop, so that each test brings on its own enemies.
    SpawnManager::instance->StopAllRoutines();
}

AbilityWorld::~AbilityWorld() {
    if (!tracePath_.empty()) {
        // Called for its clean-up alone: a test that started a trace without reading it still gets
        // it closed and its file deleted.
        Traced("");
    }
    world.UnloadScene();
    SetLogToStderr(true);
}

void AbilityWorld::Seconds(double seconds) {
    const double end = world.Time() + seconds;
    // The small tolerance keeps rounding in the summed frame times from adding an extra step. Part
    // frames round up: 0.1 s is 6 steps, 0.11 s is 7.
    while (world.Time() < end - 1e-9) {
        world.Step(kFrame);
    }
}

SceneObject& AbilityWorld::Named(std::string_view name) const {
    SceneObject* found = world.Find(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

Vec2 AbilityWorld::ScreenCentre(std::string_view name) {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    UiSystem& ui = *world.FindSystem<UiSystem>();
    EXPECT_TRUE(ui.ScreenBounds(world, *Named(name).GetComponent<Widget>(), min, max)) << name;
    return (min + max) * 0.5f;
}

void AbilityWorld::Tap(std::string_view name) {
    const Vec2 at = ScreenCentre(name);
    // Press and release each get their own step, so the game sees the finger down in one frame and
    // up in the next.
    world.Input().Press(at);
    world.Step(kFrame);
    world.Input().Release(at);
    world.Step(kFrame);
}

void AbilityWorld::PutHero(Vec3 at) {
    SceneObject& hero = Hero();
    hero.SetPosition({at.x, hero.Position().y, at.z});
    hero.GetComponent<RigidBody>()->SetVelocity(Vec3{0.0f});
}

SceneObject& AbilityWorld::Newest(std::string_view tag,
                                  const std::vector<SceneObject*>& before) const {
    std::vector<SceneObject*> after;
    world.FindWithTag(tag, after);
    // Objects tagged before the add are removed from the list, so a soldier already on the field
    // is not mistaken for the new one. Exactly one must remain.
    std::erase_if(after, [&](SceneObject* o) { return std::ranges::count(before, o) != 0; });
    EXPECT_EQ(after.size(), 1u) << tag;
    return *after.front();
}

SceneObject& AbilityWorld::Enemy(std::string_view tag, Vec3 at) {
    std::vector<SceneObject*> before;
    world.FindWithTag(tag, before);
    if (tag == "Enemy0") {
        SpawnManager::instance->AddEnemy();
    } else if (tag == "Enemy1") {
        // Any tag other than "Enemy0" and "Enemy1" brings on a troll.
        SpawnManager::instance->AddEnemy1();
    } else {
        SpawnManager::instance->AddEnemy3();
    }
    SceneObject& enemy = Newest(tag, before);
    // No step runs between the add and this move, so the enemy is never simulated at its random
    // spawn point.
    enemy.SetPosition({at.x, enemy.Position().y, at.z});
    return enemy;
}

SceneObject& AbilityWorld::Reward(int type, Vec3 at) {
    std::vector<SceneObject*> pool;
    world.FindWithTag("Enemy0", pool);
    // The reward template is reached through a soldier's MarchingEnemy. If none is found, one is
    // brought on at (30, 30) in x and z, and it stays in the world.
    SceneObject& soldier = pool.empty() ? Enemy("Enemy0", {30.0f, 0.0f, 30.0f}) : *pool.front();
    const SceneObject& prefab = *soldier.GetComponent<MarchingEnemy>()->_rewardPrefab.Get();
    SceneObject& reward = world.Instantiate(prefab, at, IdentityRotation());
    // Set after Instantiate, so the copy's creation step has already run with the template's own
    // type.
    reward.GetComponent<RewardManager>()->rewardType = type;
    return reward;
}

SceneObject& AbilityWorld::Coin(Vec3 at) {
    std::vector<SceneObject*> before;
    world.FindWithTag("Coin", before);
    SpawnManager::instance->AddCoin(at, nullptr);
    return Newest("Coin", before);
}

void AbilityWorld::StartTrace() {
    tracePath_ = (std::filesystem::temp_directory_path() /
                  ("keepdash-abilities-" + std::to_string(getpid()) + ".jsonl"))
                     .string();
    ASSERT_TRUE(Trace::Open(tracePath_));
}

std::vector<nlohmann::json> AbilityWorld::Traced(std::string_view event) {
    // Closed before reading, so the file is complete.
    Trace::Close();
    std::vector<nlohmann::json> lines;
    std::ifstream file(tracePath_);
    for (std::string line; std::getline(file, line);) {
        nlohmann::json parsed = nlohmann::json::parse(line);
        if (parsed.value("event", "") == event) {
            lines.push_back(std::move(parsed));
        }
    }
    std::filesystem::remove(tracePath_);
    // The empty path tells the destructor that no trace is left to clean up. Each StartTrace
    // therefore serves one call of Traced.
    tracePath_.clear();
    return lines;
}

}  // namespace kd::test
