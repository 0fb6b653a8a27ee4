#pragma once
// A joint for ragdoll limbs: ties the rigid body on its own object (the limb) to a connected
// body at a pivot, keeps the pivot together, limits the limb's turn and pulls the limb toward a
// target rotation with a spring-and-damper drive. The joint's start pose is the pose of the two
// bodies at the first physics step at which both are live; targets and limits are relative to
// it.

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsLink.h"
#include "platform/physics/RigidBody.h"

namespace kd {

class Joint final : public Component {
    KD_COMPONENT(Joint)
public:
    // ---- drive ----------------------------------------------------------------------------

    Quat TargetRotation() const { return target_; }
    /// The drive pulls the limb toward the pose in which its rotation relative to the connected
    /// body is R0 · inverse(target), R0 being that rotation in the start pose. So the identity
    /// holds the start pose, and target = inverse(q) · s makes a limb that started at local
    /// rotation s follow an animated limb that now stands at q. Takes effect at the next step.
    void SetTargetRotation(Quat target);

    // ---- component ------------------------------------------------------------------------

    void VisitFields(FieldVisitor& visitor) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    // ---- data (read when the joint starts simulating) -------------------------------------

    /// The body the limb hangs on; empty: the limb hangs on the world where it starts.
    Ref<RigidBody> connectedBody;
    /// The pivot in this object's own space, scaled with the object.
    Vec3 anchor{0.0f};
    /// The limb's turn away from its start pose about its own x, y and z axes (in that order),
    /// in degrees. An axis whose low limit is above its high limit turns freely.
    Vec3 lowAngularLimit{-180.0f, -90.0f, -180.0f};
    Vec3 highAngularLimit{180.0f, 90.0f, 180.0f};
    /// Drive stiffness (torque per radian away from the target) and damping (torque per
    /// radian per second). A stiffness of 0 leaves the limb hanging free within its limits.
    float spring = 0.0f;
    float damper = 0.0f;
    /// Whether the two bodies collide with each other.
    bool enableCollision = false;

private:
    friend class PhysicsSimulation;
    Quat target_ = IdentityRotation();
    PhysicsLink link_;
};

}  // namespace kd
