#pragma once
// One limb of a ragdoll, made to move like the matching limb of the animated body: its joint's
// target rotation follows the animated limb's turn away from its start rotation, so the ragdoll
// moves like the animation while staying physical. The spine has no joint to drive: it follows
// the animated spine's position instead, until its character falls (a spine that kept following
// would hang the fallen ragdoll where the hidden body stood).

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kd {

class CharacterManager;
class Joint;

class RagdollLimbsController final : public Behaviour {
    KD_COMPONENT(RagdollLimbsController)

public:
    /// The spine starts where the animated spine is now and turned as it is (the ragdoll is
    /// shown where and as the body stood, wherever root motion had taken it).
    void OnActivate() override;
    /// Records the animated limb's local rotation as `_targetRot`, and off the spine takes the
    /// Joint on this object.
    void OnFirstFrame() override;
    /// The spine, while its character stands (no CharacterManager above: always), moves to the
    /// animated spine's world position.
    void OnFrame() override;
    /// Off the spine: the joint's target becomes inverse(q) · `_targetRot`, q being the
    /// animated limb's local rotation now; the identity while the limb has not turned.
    void OnPhysicsStep() override;

    void VisitFields(FieldVisitor& v) override;
    /// `_targetLimbs` is set, and off the spine the object carries a Joint.
    void CheckBounds(BoundsCheck& check) const override;

    /// The joint target that makes a limb that started where the animated limb stood at
    /// `start` follow it to `now`: inverse(now) · start.
    static Quat TargetRotation(const Quat& now, const Quat& start);

    /// The animated limb this ragdoll limb copies.
    ObjectRef _targetLimbs;
    /// This limb's joint, taken at the first frame (not on the spine).
    Ref<Joint> _configurableJoint;
    /// The animated limb's local rotation at the first frame.
    Quat _targetRot = IdentityRotation();
    /// The ragdoll's spine: follows by position instead of by joint.
    bool _isSpine = false;

private:
    bool CharacterStands() const;
    void FollowSpine();

    Ref<CharacterManager> character_;  // the nearest one above, found at the first frame
};

}  // namespace kd
