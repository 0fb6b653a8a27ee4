/*
 * Turns its object once, at the first frame, with an animated limb's local rotation read after
 * PoseAbove. Without a limb the object keeps its own rotation, though the joint is still taken.
 */
#include "enemies/CopyMotion.h"

#include "enemies/RagdollLimbsController.h"
#include "platform/SceneObject.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Joint.h"

namespace kd {

void CopyMotion::VisitFields(FieldVisitor& v) {
    v("targetLimb", targetLimb).Required();
}

void CopyMotion::OnFirstFrame() {
    cj = Ref<Joint>(Object().GetComponent<Joint>());
    const SceneObject* limb = targetLimb.Get();
    if (limb == nullptr) {
        return;
    }
    Animator::PoseAbove(*limb);
    targetInitialRotation = limb->LocalRotation();
    Object().SetLocalRotation(
        RagdollLimbsController::TargetRotation(limb->LocalRotation(), targetInitialRotation));
}

}  // namespace kd
