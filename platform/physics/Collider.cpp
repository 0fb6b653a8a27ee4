/*
 * Turns a collider's fields and its object's scale into a shape in world units, and passes the
 * component's life cycle on to the physics simulation. Joining, activating and switching find the
 * simulation through the world and do nothing where there is none. Deactivating and destroying use
 * the stored link, and so reach the simulation that holds the collider's slot.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/SceneObject.h"
#include "platform/physics/PhysicsSimulation.h"

namespace kd {
namespace {

Vec3 Magnitudes(Vec3 scale) {
    return glm::abs(scale);
}

float Largest(Vec3 v) {
    return std::max({v.x, v.y, v.z});
}

}  // namespace

void Collider::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // While the object is not live, storing the flag is enough: Attach reads it on activation.
    if (Object().IsLive()) {
        if (PhysicsSimulation* simulation = PhysicsSimulation::Of(*GetWorld())) {
            simulation->Switched(*this);
        }
    }
}

void Collider::VisitFields(FieldVisitor& visitor) {
    visitor("center", center);
    visitor("isTrigger", isTrigger);
    visitor("enabled", enabled_);
    visitor("layer", layer).Within(0, 31);  // a bit of the mask
    visitor("layerMask", layerMask);
    visitor("friction", friction).AtLeast(0.0f);
    visitor("bounciness", bounciness).Within(0.0f, 1.0f);
}

void Collider::OnJoinWorld() {
    if (PhysicsSimulation* simulation = PhysicsSimulation::Of(*GetWorld())) {
        simulation->Joined(*this);
    }
}

void Collider::OnActivate() {
    if (PhysicsSimulation* simulation = PhysicsSimulation::Of(*GetWorld())) {
        simulation->Attach(*this);
    }
}

void Collider::OnDeactivate() {
    if (link_.Linked()) {
        link_.simulation->Detach(*this);
    }
}

void Collider::OnDestroy() {
    if (link_.Linked()) {
        link_.simulation->Release(*this);
    }
}

ScaledShape BoxCollider::Scaled(Vec3 scale) const {
    ScaledShape shape;
    shape.kind = ScaledShape::Kind::Box;
    shape.halfExtents = glm::abs(size) * Magnitudes(scale) * 0.5f;
    return shape;
}

void BoxCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor("size", size).AtLeast(0.0f);
}

ScaledShape SphereCollider::Scaled(Vec3 scale) const {
    ScaledShape shape;
    shape.kind = ScaledShape::Kind::Sphere;
    // A sphere must stay round, so the largest factor counts: radius 0.5 at scale (1, -3, 2) gives
    // 1.5.
    shape.radius = std::abs(radius) * Largest(Magnitudes(scale));
    return shape;
}

void SphereCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor("radius", radius).AtLeast(0.0f);
}

ScaledShape CapsuleCollider::Scaled(Vec3 scale) const {
    // Code can set any direction, and the value indexes a vector below.
    const int axis = std::clamp(direction, 0, 2);
    const Vec3 magnitudes = Magnitudes(scale);
    // The two other axes, wrapping round: for z (2) they are x (0) and y (1).
    const float across = std::max(magnitudes[(axis + 1) % 3], magnitudes[(axis + 2) % 3]);
    ScaledShape shape;
    shape.kind = ScaledShape::Kind::Capsule;
    shape.axis = axis;
    shape.radius = std::abs(radius) * across;
    // Height 2 and radius 0.5 at scale 1 leave 1 - 0.5 = 0.5. Height 0.6 would give -0.2, so it
    // becomes 0 and the capsule is a sphere of its radius.
    shape.halfHeight = std::max(0.0f, std::abs(height) * magnitudes[axis] * 0.5f - shape.radius);
    return shape;
}

void CapsuleCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor("radius", radius).AtLeast(0.0f);
    visitor("height", height).AtLeast(0.0f);
    visitor("direction", direction).Within(0, 2);  // x, y or z
}

}  // namespace kd
