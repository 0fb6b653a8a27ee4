/*
 * Freezes the falling mask on contact with an object tagged "Ground" and notes the landing.
 */
#include "enemies/MaskController.h"

#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace kd {

void MaskController::OnTriggerEnter(Collider& other) {
    if (!other.Object().CompareTag("Ground")) {
        return;
    }
    if (auto* body = Object().GetComponent<RigidBody>()) {
        body->SetKinematic(true);
    }
    // Set even when the object has no rigid body.
    _onGround = true;
}

}  // namespace kd
