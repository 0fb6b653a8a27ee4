/*
 * Checks when an ability is worth using: AbilityPays looks at how many fitting sights stand at the
 * right distance from the castle, which is the origin here. The first test runs a table against
 * default AbilityRules, with cases on both sides of the thresholds. The second changes single
 * fields of the rules and expects the answer to follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "autoplay/AbilityRules.h"

namespace kd {
namespace {

// `count` sights of `kind` spread around the castle at `distance` from its axis.
std::vector<Sight> Around(SightKind kind, int count, float distance) {
    std::vector<Sight> sights;
    for (int i = 0; i < count; ++i) {
        // Steps of 0.9 radian keep small crowds apart: five sights span 3.6 radians, less than a
        // full turn, so no two coincide.
        const float angle = 0.9f * static_cast<float>(i);
        sights.push_back({distance * Vec2(std::cos(angle), std::sin(angle)), kind});
    }
    return sights;
}

std::vector<Sight> Join(std::vector<Sight> a, const std::vector<Sight>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(AbilityRules, EachAbilityPaysWhereItsCrowdStands) {
    using K = SightKind;
    struct Case {
        const char* name;
        Ability ability;
        std::vector<Sight> sights;
        bool pays;
    };
    // By default shock needs five enemies within a reach that lies between 9.9 and 10.1, vacuum
    // needs four coins or rewards even 60 units out, and combo needs three enemies from 4 to 9
    // units out, both ends included. The case for the ring's edges gives its points by hand, on
    // the axes, so that rounding in sine and cosine cannot push them over an edge.
    const Case cases[] = {
        {"shock: five enemies in reach", Ability::Shock, Around(K::Soldier, 5, 9.9f), true},
        {"shock: four", Ability::Shock, Around(K::Soldier, 4, 5.0f), false},
        {"shock: five beyond reach", Ability::Shock, Around(K::Soldier, 5, 10.1f), false},
        {"shock: every kind of enemy counts", Ability::Shock,
         Join(Join(Around(K::Archer, 2, 4.0f), Around(K::Troll, 2, 6.0f)),
              Around(K::Soldier, 1, 8.0f)),
         true},
        {"shock: pickups do not count", Ability::Shock,
         Join(Around(K::Soldier, 4, 5.0f), Around(K::Coin, 3, 5.0f)), false},
        {"vacuum: four coins far out", Ability::Vacuum, Around(K::Coin, 4, 60.0f), true},
        {"vacuum: coins and rewards together", Ability::Vacuum,
         Join(Around(K::Coin, 2, 5.0f), Around(K::Reward, 2, 30.0f)), true},
        {"vacuum: the mask and enemies do not count", Ability::Vacuum,
         Join(Join(Around(K::Coin, 3, 5.0f), Around(K::Mask, 1, 5.0f)),
              Around(K::Soldier, 5, 5.0f)),
         false},
        {"combo: three on its ring", Ability::Combo, Around(K::Troll, 3, 6.0f), true},
        {"combo: the ring's edges count",
         Ability::Combo,
         {{{4.0f, 0.0f}, K::Soldier}, {{0.0f, 9.0f}, K::Archer}, {{-9.0f, 0.0f}, K::Soldier}},
         true},
        {"combo: inside the ring", Ability::Combo, Around(K::Soldier, 3, 3.9f), false},
        {"combo: outside the ring", Ability::Combo, Around(K::Soldier, 3, 9.1f), false},
        {"combo: two", Ability::Combo, Around(K::Soldier, 2, 6.0f), false},
        {"nothing on the field", Ability::Shock, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AbilityPays(c.ability, c.sights, AbilityRules{}), c.pays);
    }
}

TEST(AbilityRules, CrowdsFollowTheRules) {
    const std::vector<Sight> three = Around(SightKind::Soldier, 3, 12.0f);
    AbilityRules rules;
    EXPECT_FALSE(AbilityPays(Ability::Shock, three, rules));
    // Three soldiers at 12 fail shock on reach and on crowd, so both fields have to change. A
    // reach of 12.5 leaves room for rounding in the distances.
    rules.shockReach = 12.5f;
    rules.shockCrowd = 3;
    EXPECT_TRUE(AbilityPays(Ability::Shock, three, rules));
    // Shock's new limits must not leak into combo, whose ring still ends at 9. Three is already
    // crowd enough for it, so raising comboOuter alone turns the answer.
    EXPECT_FALSE(AbilityPays(Ability::Combo, three, rules));
    rules.comboOuter = 13.0f;
    EXPECT_TRUE(AbilityPays(Ability::Combo, three, rules));
}

}  // namespace
}  // namespace kd
