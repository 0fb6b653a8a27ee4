#pragma once
// An animated figure of the scene. Its animation starts after a short random delay, so that
// figures of one kind do not move in lockstep, and it swings its sword while something tagged
// "Enemy" is within its trigger volume, running again when one leaves.

#include "platform/Behaviour.h"
#include "platform/Handle.h"

namespace kd {

class Animator;

class BodyController final : public Behaviour {
    KD_COMPONENT(BodyController)

public:
    /// Takes the Animator on this object, draws `delay` from 0 to 0.5 s (both included) and
    /// switches the Animator on once that much scaled time has passed.
    void OnFirstFrame() override;
    /// "Enemy" entering the volume fires "Sword"; other tags are ignored.
    void OnTriggerEnter(Collider& other) override;
    /// "Enemy" leaving fires "Run", even while another "Enemy" is still inside.
    void OnTriggerLeave(Collider& other) override;

    /// The object carries the Animator that the figure plays.
    void CheckBounds(BoundsCheck& check) const override;

    /// The figure's animation controller (switched off in the data until the delay ends).
    Ref<Animator> BodyAnimator;
    /// The start delay in seconds, drawn at the first frame.
    float delay = 0.0f;

private:
    Routine AnimDelay();
    void Fire(const Collider& other, const char* trigger);
};

}  // namespace kd
