/*
 * Holds a body's settings and passes its runtime calls to the simulation through `link_`, which is
 * tied when the body takes a slot. While unlinked, velocity reads as zero and velocity or force
 * writes are dropped.
 */
#include "platform/physics/RigidBody.h"

#include "platform/SceneObject.h"
#include "platform/physics/PhysicsSimulation.h"

namespace kd {

Vec3 RigidBody::Velocity() const {
    return link_.Linked() ? link_.simulation->Velocity(*this) : Vec3{0.0f};
}

void RigidBody::SetVelocity(Vec3 velocity) {
    if (link_.Linked() && IsFinite(velocity)) {
        link_.simulation->SetVelocity(*this, velocity);
    }
}

void RigidBody::AddForce(Vec3 force) {
    if (link_.Linked() && IsFinite(force)) {
        link_.simulation->AddForce(*this, force);
    }
}

void RigidBody::SetKinematic(bool kinematic) {
    // Setting the same value again does not notify the simulation. An unlinked body still stores
    // the flag.
    if (isKinematic_ == kinematic) {
        return;
    }
    isKinematic_ = kinematic;
    if (link_.Linked()) {
        link_.simulation->KinematicSwitched(*this);
    }
}

void RigidBody::VisitFields(FieldVisitor& visitor) {
    visitor("mass", mass).Above(0.0f).AtMost(1e6f);  // a step divides by it
    visitor("drag", drag).AtLeast(0.0f);
    visitor("angularDrag", angularDrag).AtLeast(0.0f);
    visitor("useGravity", useGravity);
    // The visitor gets the field itself, so a value written through it bypasses SetKinematic and
    // its notice to the simulation.
    visitor("isKinematic", isKinematic_);
    visitor("freezeRotationX", freezeRotationX);
    visitor("freezeRotationY", freezeRotationY);
    visitor("freezeRotationZ", freezeRotationZ);
}

void RigidBody::OnActivate() {
    // Looked up through the world because a first activation has no link yet; without a physics
    // world the body stays unlinked.
    if (PhysicsSimulation* simulation = PhysicsSimulation::Of(*GetWorld())) {
        simulation->Attach(*this);
    }
}

void RigidBody::OnDeactivate() {
    if (link_.Linked()) {
        link_.simulation->Detach(*this);
    }
}

void RigidBody::OnDestroy() {
    if (link_.Linked()) {
        link_.simulation->Release(*this);
    }
}

}  // namespace kd
