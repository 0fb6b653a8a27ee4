// The enemy selector of the shipped scene: the list of enemies within its reach, which holds
// each live enemy once, and its combo, which dashes the hero to the last three to come.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "abilities/EnemySelectorController.h"
#include "enemies/MarchingEnemy.h"
#include "spawning/SpawnManager.h"
#include "tests/abilities/AbilityWorld.h"
#include "tests/support/CaseName.h"

namespace kd::test {
namespace {

// Counts entries instead of just looking for one, so an enemy listed twice shows up as 2.
long Listed(const std::vector<ObjectRef>& list, const SceneObject& enemy) {
    return std::ranges::count(list, ObjectRef(&enemy));
}

TEST(Selector, ItsComboNeedsFourAndDashesToTheLastThreeToComeTheLastFirst) {
    AbilityWorld w;
    EnemySelectorController& selector = *EnemySelectorController::instance;
    const std::vector<Vec3> at{
        {-6.0f, 0.0f, 6.0f}, {6.0f, 0.0f, 6.0f}, {6.0f, 0.0f, -6.0f}, {-6.0f, 0.0f, -6.0f}};
    std::vector<SceneObject*> enemies;
    for (std::size_t i = 0; i < 3; ++i) {
        enemies.push_back(&w.Enemy(i == 1 ? "Enemy1" : "Enemy0", at[i]));
        // Each enemy is met before the next one is placed, so the list's order is the order of
        // arrival, on which the combo's choice of targets depends.
        w.Seconds(2 * kFrame);
    }
    SceneObject& trail = w.Named("Selector Trail");
    selector.ComboAttack();
    EXPECT_EQ(selector.Enemies.size(), 3u) << "three are not enough";
    EXPECT_FALSE(trail.IsLive());

    enemies.push_back(&w.Enemy("Enemy0", at[3]));
    w.Seconds(2 * kFrame);
    ASSERT_EQ(selector.Enemies.size(), 4u);
    selector.ComboAttack();
    // The combo takes the last three, enemies 3, 2 and 1, and leaves enemy 0 listed. Enemy 3 is
    // already the current target when the call returns, so only 2 and 1 still wait in
    // `CurrentEnemies`.
    EXPECT_EQ(selector.Enemies, std::vector<ObjectRef>{ObjectRef(enemies[0])});
    EXPECT_EQ(selector.CurrentEnemies,
              (std::vector<ObjectRef>{ObjectRef(enemies[2]), ObjectRef(enemies[1])}))
        << "the last one to come is struck first";
    EXPECT_TRUE(trail.IsLive());
    const double start = w.world.Time();
    // Follows the dash in striking order, 3, 2, 1, allowing 0.15 s for each. Only x and z are
    // compared, since the hero's height may differ from the enemy's.
    for (std::size_t i = 3; i >= 1; --i) {
        const Vec3 target = enemies[i]->Position();
        const auto there = [&] {
            const Vec3 hero = w.Hero().Position();
            return glm::distance(Vec2(hero.x, hero.z), Vec2(target.x, target.z)) < 0.5f;
        };
        EXPECT_TRUE(w.Until(there, 0.15)) << "enemy " << i;
    }
    // The result is not checked here: a trail that never went out would use up the whole limit and
    // fail the next line, which expects three dashes of 0.15 s, 0.45 s in all.
    w.Until([&] { return !trail.IsLive(); }, 1.0);
    EXPECT_NEAR(w.world.Time() - start, 0.45, 2 * kFrame);
    EXPECT_TRUE(selector.CurrentEnemies.empty());
}

// Each live enemy once; whatever is dead, gone or out of reach leaves the lists.
enum class Change { Dies, AddedAgain, BackToThePoolAndOutAgainFarAway, LeavesTheReach };

struct ListCase {
    const char* name;
    Change change;
    long listed;  // times the enemy is listed afterwards
};

class SelectorLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(SelectorLists, HoldEachLiveEnemyOnce) {
    AbilityWorld w;
    EnemySelectorController& selector = *EnemySelectorController::instance;
    SceneObject& enemy = w.Enemy("Enemy0", {5.0f, 0.0f, 5.0f});
    w.Seconds(2 * kFrame);  // met at the step after the one that finds it placed
    // Without this, the cases that expect 0 would pass even if the enemy had never been listed.
    ASSERT_EQ(Listed(selector.Enemies, enemy), 1);
    switch (GetParam().change) {
        case Change::Dies:
            enemy.GetComponent<MarchingEnemy>()->Death("test");
            break;
        case Change::AddedAgain:
            selector.AddEnemies(enemy);
            break;
        case Change::BackToThePoolAndOutAgainFarAway:
            SpawnManager::instance->RemoveEnemy(enemy);
            // The pool must hand out the very same object, or the case would prove nothing. The
            // old entry then points to an enemy that is live again, so being live is not enough to
            // stay listed; it must also be within reach.
            ASSERT_EQ(&w.Enemy("Enemy0", {40.0f, 0.0f, 40.0f}), &enemy);
            break;
        case Change::LeavesTheReach:
            // The enemy stays live and keeps its height; only its distance changes, so nothing but
            // leaving the reach can take it off the list.
            enemy.SetPosition({0.0f, enemy.Position().y, -14.0f});
            break;
    }
    // Two frames give the selector time to notice the change before the entries are counted.
    w.world.Step(kFrame);
    w.world.Step(kFrame);
    EXPECT_EQ(Listed(selector.Enemies, enemy), GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(Changes, SelectorLists,
                         ::testing::Values(ListCase{"dies", Change::Dies, 0},
                                           ListCase{"added_again", Change::AddedAgain, 1},
                                           ListCase{"back_to_the_pool_and_out_again_far_away",
                                                    Change::BackToThePoolAndOutAgainFarAway, 0},
                                           ListCase{"leaves_the_reach", Change::LeavesTheReach, 0}),
                         CaseName<ListCase>);

}  // namespace
}  // namespace kd::test
