/*
 * Passes a joint's activation, deactivation and destruction on to the simulation; activation finds
 * it through the world, while the other two go through link_, so a joint that was never attached
 * makes no call there.
 */
#include "platform/physics/Joint.h"

#include "platform/SceneObject.h"
#include "platform/physics/PhysicsSimulation.h"

namespace kd {

void Joint::SetTargetRotation(Quat target) {
    // A zero or non-finite quaternion has no usable direction to normalize, so the previous target
    // stays.
    if (IsFinite(target) && glm::dot(target, target) > 0.0f) {
        target_ = glm::normalize(target);
    }
}

void Joint::VisitFields(FieldVisitor& visitor) {
    visitor("connectedBody", connectedBody);
    visitor("anchor", anchor);
    visitor("lowAngularLimit", lowAngularLimit);
    visitor("highAngularLimit", highAngularLimit);
    visitor("spring", spring);
    visitor("damper", damper);
    visitor("enableCollision", enableCollision);
}

void Joint::OnActivate() {
    if (PhysicsSimulation* simulation = PhysicsSimulation::Of(*GetWorld())) {
        simulation->Attach(*this);
    }
}

void Joint::OnDeactivate() {
    if (link_.Linked()) {
        link_.simulation->Detach(*this);
    }
}

void Joint::OnDestroy() {
    if (link_.Linked()) {
        link_.simulation->Release(*this);
    }
}

}  // namespace kd
