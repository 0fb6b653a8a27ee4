#pragma once
// The cannon ball: a physics body launched by one push, spinning as it flies, back in its pool
// 1.1 s of scaled time after it was taken, wherever it is. It kills what it touches through the
// enemies' own contact steps and flies on.

#include "platform/Behaviour.h"

namespace kd {

class RigidBody;

class CannonBallController final : public Behaviour {
    KD_COMPONENT(CannonBallController)

public:
    /// Launches the ball along the line from `target`'s parent to `target`: the velocity that
    /// `_power` makes over one normal physics step, so it reaches as far in slow motion.
    /// `target` must have a parent (a cannon passes its muzzle point).
    void Direct(const SceneObject& target);

    /// Starts the 1.1 s routine that gives the ball back.
    void OnActivate() override;
    /// Spins the ball about its own front-to-back axis.
    void OnFrame() override;

    void VisitFields(FieldVisitor& v) override;

    float _power = 1000.0f;
    Ref<RigidBody> rb;

private:
    Routine Destroy();
};

}  // namespace kd
