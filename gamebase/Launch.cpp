/*
 * Computes the velocity change of a one-step push, and a capped move between two points.
 */
#include "gamebase/Launch.h"

#include <algorithm>

#include "platform/physics/RigidBody.h"

namespace kd {

void Launch(RigidBody& body, const Vec3& force) {
    const float mass = std::max(body.mass, 0.0001f);
    body.SetVelocity(body.Velocity() + force * (kNormalPhysicsStep / mass));
}

Vec3 PullToward(const Vec3& from, const Vec3& to, float step) {
    const Vec3 gap = to - from;
    const float distance = glm::length(gap);
    // With a step of zero or more, coinciding points return before the division by distance.
    return distance <= step ? to : from + gap * (step / distance);
}

}  // namespace kd
