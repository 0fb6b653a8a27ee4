#pragma once
// When the built-in player uses an ability: where it pays most. The shock wave pays when a
// crowd is near the castle, the vacuum when coins and rewards lie about, the combo when enemies
// stand on the ring around the castle that its dash sweeps. Distances are from the castle's
// axis, on the ground.

#include <span>

#include "autoplay/FieldView.h"
#include "gamebase/Ability.h"

namespace kd {

/// Tunable rules of the abilities.
struct AbilityRules {
    float shockReach = 10.0f;  ///< distance the wave reaches
    int shockCrowd = 5;        ///< enemies within it that make the wave worth it
    int vacuumPickups = 4;     ///< coins and rewards lying about worth a vacuum
    float comboInner = 4.0f;   ///< the ring the combo sweeps: inner
    float comboOuter = 9.0f;   ///< and outer distance
    int comboCrowd = 3;        ///< enemies on it that make the combo worth it
};

/// Whether using `ability` pays now, with `sights` on the field.
bool AbilityPays(Ability ability, std::span<const Sight> sights, const AbilityRules& rules);

}  // namespace kd
