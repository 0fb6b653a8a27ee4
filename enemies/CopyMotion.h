#pragma once
// A simpler limb copier than the ragdoll limbs': once, at its first frame, it turns its own
// object by the animated limb's turn away from a reference rotation (inverse of the limb's
// rotation, then the reference), and does nothing afterwards.

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kd {

class Joint;

class CopyMotion final : public Behaviour {
    KD_COMPONENT(CopyMotion)

public:
    /// Takes the Joint on this object as `cj`, records the animated limb's local rotation now as
    /// `targetInitialRotation` (as the ragdoll limbs record theirs), then sets this object's
    /// local rotation to inverse(limb rotation) · reference: always a unit rotation.
    void OnFirstFrame() override;

    void VisitFields(FieldVisitor& v) override;
    /// `targetLimb` is set.

    /// The animated limb to copy.
    ObjectRef targetLimb;
    /// The joint on this object, taken at the first frame.
    Ref<Joint> cj;
    /// The limb's reference rotation, recorded at the first frame (never the all-zero
    /// quaternion, which is no rotation at all).
    Quat targetInitialRotation = IdentityRotation();
};

}  // namespace kd
