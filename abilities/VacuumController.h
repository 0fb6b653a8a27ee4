#pragma once
// The vacuum field: a trigger volume that follows the hero while the vacuum runs (the ability
// manager switches it on for 10 s). Every foot soldier, archer, coin and reward whose contact
// with it begins is marked to be pulled to the hero; the pull is their own. Trolls and anything
// else are left alone. A mark is never cleared here: what the field caught keeps coming after
// the field has gone off. What lies inside when the field is switched on counts as entering.

#include "platform/Behaviour.h"

namespace kd {

class VacuumController final : public Behaviour {
    KD_COMPONENT(VacuumController)

public:
    /// Sets `toVacuum` on the soldier ("Enemy0"), archer ("Enemy1"), coin or reward met.
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kd
