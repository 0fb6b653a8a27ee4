#pragma once
// Arrows and ballista bolts: they fly in a straight line at a fixed speed, stop at the ground or
// the field's edge, and give themselves back to their pool. What they do to what they hit is
// the target's business: enemies and the castle read the tag and `heroArrow`.

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace kd {

class ArrowController final : public Behaviour {
    KD_COMPONENT(ArrowController)

public:
    /// Launches an enemy arrow level toward the castle axis at its own height.
    void Direct();
    /// Launches a defender's projectile toward `target` (a world position, fixed now).
    void Direct2(Vec3 target);
    /// Stops and goes back to the pool at once, as an enemy arrow again.
    void Crash();
    /// Stops, and goes back to the pool 1 s of scaled time later.
    void Stuck();

    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;

    void VisitFields(FieldVisitor& v) override {
        v("_speed", _speed);
        v("heroArrow", heroArrow);
        v("bolt", bolt);
    }

    float _speed = 20.0f;
    bool throwe = false;
    /// True for a projectile shot by a castle defender; false for an enemy arrow.
    bool heroArrow = false;
    /// True on the bolt template: it sticks at the field's edge and goes back to the bolt pool.
    bool bolt = false;

private:
    void Launch(Vec3 target);
    Routine Stucking();

    Vec3 _direction{0.0f};
    float _curSpeed = 0.0f;
};

}  // namespace kd
