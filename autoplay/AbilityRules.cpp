/*
 * Decides whether an ability is worth using by counting the sights of the right kind in a band of
 * distances and comparing that with the number the rules ask for.
 */
#include "autoplay/AbilityRules.h"

#include <algorithm>
#include <limits>

namespace kd {

namespace {

// How many sights are of a kind and between two distances from the castle's axis.
int CountSeen(std::span<const Sight> sights, bool (*kind)(SightKind), float inner, float outer) {
    // Both bounds are inclusive: on a ring from 4 to 9, enemies at exactly 4 and 9 count. Distance
    // is the length of `at`, so positions must be relative to the castle's axis.
    return static_cast<int>(std::count_if(sights.begin(), sights.end(), [&](const Sight& s) {
        const float distance = glm::length(s.at);
        return kind(s.kind) && distance >= inner && distance <= outer;
    }));
}

}  // namespace

bool AbilityPays(Ability ability, std::span<const Sight> sights, const AbilityRules& rules) {
    switch (ability) {
        case Ability::Shock:
            return CountSeen(sights, &IsEnemy, 0.0f, rules.shockReach) >= rules.shockCrowd;
        case Ability::Vacuum:
            return CountSeen(sights, &IsPickup, 0.0f, std::numeric_limits<float>::max()) >=
                   rules.vacuumPickups;
        case Ability::Combo:
            return CountSeen(sights, &IsEnemy, rules.comboInner, rules.comboOuter) >=
                   rules.comboCrowd;
    }
    return false;
}

}  // namespace kd
