#pragma once
// The shock wave: a trigger volume that the ability manager grows for 1 s. Every foot soldier
// and archer whose contact with it begins dies, every troll takes one hit, and the attack circle
// grows by 20 % and flashes green for each. An enemy already dead has its volume off and is not
// met again; one that stays inside is met once.

#include "platform/Behaviour.h"

namespace kd {

class ShockWaveController final : public Behaviour {
    KD_COMPONENT(ShockWaveController)

public:
    /// Tags tested in order: "Enemy0", "Enemy1", "Enemy2"; anything else is ignored.
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kd
