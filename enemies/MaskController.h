#pragma once
// The mask that drops near the castle when a level is finished. It falls as a physics body and
// stops for good where it meets the ground, until the hero picks it up.

#include "platform/Behaviour.h"

namespace kd {

class MaskController final : public Behaviour {
    KD_COMPONENT(MaskController)

public:
    /// Entering the ground's volume makes the mask's rigid body kinematic: it stays exactly
    /// where the contact found it, however fast it was moving. Other tags are ignored.
    void OnTriggerEnter(Collider& other) override;

    /// The mask has landed.
    bool _onGround = false;
};

}  // namespace kd
