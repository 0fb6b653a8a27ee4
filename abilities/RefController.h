#pragma once
// One combo reference point. With its trigger volume it latches on to the first enemy it
// meets: the volume goes off, so a latched point meets nothing more until `ResetPos`. Touching
// the castle while free puts it back where it began. Nothing in the game reads the target.

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace kd {

class RefController final : public Behaviour {
    KD_COMPONENT(RefController)

public:
    /// Free again: volume on, no target, back at its first local position.
    void ResetPos();
    /// Moves the point over `Target`: its x and z, the point's own height.
    void Trigger(const SceneObject& Target);

    /// Takes the first local position.
    void OnFirstFrame() override;
    /// "Enemy0", "Enemy1", "Enemy2": latches when free. "Castle": `ResetPos`.
    void OnTriggerEnter(Collider& other) override;

    /// The local position before the first frame.
    Vec3 _firstPos{0.0f};
    /// The enemy latched on to, or empty.
    ObjectRef _currentTarget;
    /// True while a target is latched.
    bool trigger = false;

private:
    void Volume(bool on);
};

}  // namespace kd
