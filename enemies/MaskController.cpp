/*
 * Makes the mask's rigid body kinematic on contact with the ground and sets `_onGround`, which
 * happens even without a RigidBody.
 */
#include "enemies/MaskController.h"

#include "gamebase/Tags.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace kd {

void MaskController::OnTriggerEnter(Collider& other) {
    if (!other.Object().CompareTag(tags::kGround)) {
        return;
    }
    if (auto* body = Object().GetComponent<RigidBody>()) {
        body->SetKinematic(true);
    }
    _onGround = true;
}

}  // namespace kd
