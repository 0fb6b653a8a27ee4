/*
 * Copies an animated body's motion onto one ragdoll limb. The spine is placed on its target at
 * activation and then follows its position in OnFrame; other limbs steer their joint in
 * OnPhysicsStep, relative to the rotation OnFirstFrame recorded. PoseAbove comes before each read
 * of the target's transform.
 */
#include "enemies/RagdollLimbsController.h"

#include "enemies/CharacterManager.h"
#include "platform/SceneObject.h"
#include "platform/anim/Animator.h"
#include "platform/data/BoundsCheck.h"
#include "platform/physics/Joint.h"

namespace kd {

void RagdollLimbsController::VisitFields(FieldVisitor& v) {
    v("_targetLimbs", _targetLimbs).Required();
    v("_isSpine", _isSpine);
}

void RagdollLimbsController::CheckBounds(BoundsCheck& check) const {
    check.Expect(_isSpine || Object().GetComponent<Joint>() != nullptr, "_isSpine",
                 "a limb that is not the spine needs a Joint on the same object");
}

// The order gives the turn from `now` back to `start`: with 10 degrees at the start and 40 now
// about the same axis, the result is -30.
Quat RagdollLimbsController::TargetRotation(const Quat& now, const Quat& start) {
    // For a unit rotation the inverse is the conjugate; glm's product is the Hamilton product.
    return glm::conjugate(now) * start;
}

void RagdollLimbsController::OnActivate() {
    const SceneObject* target = _targetLimbs.Get();
    if (_isSpine && target != nullptr) {
        Animator::PoseAbove(*target);
        Object().SetPosition(target->Position());
        Object().SetRotation(target->Rotation());
    }
}

void RagdollLimbsController::OnFirstFrame() {
    // The search begins at this object itself and stops at the nearest CharacterManager.
    for (SceneObject* object = &Object(); object != nullptr; object = object->Parent()) {
        if (auto* character = object->GetComponent<CharacterManager>()) {
            character_ = Ref<CharacterManager>(character);
            break;
        }
    }
    if (!_isSpine) {
        _configurableJoint = Ref<Joint>(Object().GetComponent<Joint>());
    }
    if (const SceneObject* target = _targetLimbs.Get()) {
        Animator::PoseAbove(*target);
        _targetRot = target->LocalRotation();
    }
}

bool RagdollLimbsController::CharacterStands() const {
    const CharacterManager* character = character_.Get();
    // Without a character to ask, the reference decides: one that names no object counts as
    // standing, one that still names an object does not.
    return character == nullptr ? !character_.Object() : character->freeze;
}

void RagdollLimbsController::FollowSpine() {
    if (const SceneObject* target = _targetLimbs.Get()) {
        Animator::PoseAbove(*target);
        // Only the position follows here; the rotation was copied once, at activation.
        Object().SetPosition(target->Position());
    }
}

void RagdollLimbsController::OnFrame() {
    if (_isSpine && CharacterStands()) {
        FollowSpine();
    }
}

void RagdollLimbsController::OnPhysicsStep() {
    if (_isSpine) {
        return;
    }
    Joint* joint = _configurableJoint.Get();
    const SceneObject* target = _targetLimbs.Get();
    if (joint != nullptr && target != nullptr) {
        Animator::PoseAbove(*target);
        joint->SetTargetRotation(TargetRotation(target->LocalRotation(), _targetRot));
    }
}

}  // namespace kd
