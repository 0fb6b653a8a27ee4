#pragma once
// What a fallen enemy leaves on the field, seen as a player sees it: the coin or the one reward
// that appears where it died. The drop roll is set through the world's generator, so that a
// table of rolls can walk each kind's thresholds.
//
//   const Drop drop = DropOfDeath(w.world, soldier, 81);
//   EXPECT_EQ(drop.type, 1);

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "enemies/MarchingEnemy.h"
#include "pickups/RewardManager.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

namespace kd::test {

/// What one death dropped: a coin (type 0) or the one reward made (type 1 to 3); type -1 for
/// nothing or more than one thing.
struct Drop {
    int type = -1;
    SceneObject* reward = nullptr;
};

/// A row of a drop table: a roll and what it drops.
struct DropCase {
    const char* name;
    int roll;
    int rewardType;  // 0: a coin
};

/// A seed for which the first Range(0, end) of a fresh generator gives `roll`.
inline std::uint64_t SeedForRoll(int roll, int end = 101) {
    for (std::uint64_t seed = 1;; ++seed) {
        if (Random(seed).Range(0, end) == roll) {
            return seed;
        }
    }
}

/// Starts `enemy`'s death in `world` with `roll` as its drop roll (the test fails when the enemy
/// drew another) and tells what it dropped: the live "Coin" and "Reward" objects before and
/// after.
inline Drop DropOfDeath(World& world, MarchingEnemy& enemy, int roll) {
    const auto live = [&world](std::string_view tag) {
        std::vector<SceneObject*> found;
        world.FindWithTag(tag, found);
        return found;
    };
    const std::size_t coins = live("Coin").size();
    const std::size_t rewards = live("Reward").size();
    world.Rng().Seed(SeedForRoll(roll));
    enemy.Death("test");
    EXPECT_EQ(enemy._rewardPossibility, roll) << "the roll drawn at the death";
    const std::size_t newCoins = live("Coin").size() - coins;
    const std::vector<SceneObject*> rewardsAfter = live("Reward");
    const std::size_t newRewards = rewardsAfter.size() - rewards;
    if (newCoins == 1 && newRewards == 0) {
        return {0, nullptr};
    }
    if (newCoins == 0 && newRewards == 1) {
        SceneObject* reward = rewardsAfter.back();
        return {reward->GetComponent<RewardManager>()->rewardType, reward};
    }
    return {};
}

}  // namespace kd::test
