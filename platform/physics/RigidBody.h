#pragma once
// A rigid body: puts its object's solid colliders under the physics simulation. A dynamic body
// is moved by the simulation, and its object's transform follows after each physics step; a
// kinematic body, like an object without a body, stays where code and tweens put it. Code may
// still write the transform of a dynamic body: the write is carried into the simulation before
// the next step and the velocity is kept (a teleport).
//
// The body's data fields are read at every physics step. Its centre of mass is the centre of
// its collider when it has one solid collider, else the object's origin.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsLink.h"

namespace kd {

class RigidBody final : public Component {
    KD_COMPONENT(RigidBody)
public:
    // ---- motion ---------------------------------------------------------------------------

    /// World velocity in units per second; zero for a kinematic body and for one whose object
    /// is not live.
    Vec3 Velocity() const;
    /// Sets the world velocity at once. Ignored for a kinematic body or one not live.
    void SetVelocity(Vec3 velocity);
    /// Adds a force in the continuous-force mode: it acts over the next physics step, changing
    /// the velocity by force × step ÷ mass. Forces added before a step add up, wait through
    /// frames without a step and act in one step only. Ignored when the body is kinematic or
    /// not live at the next step.
    void AddForce(Vec3 force);

    bool IsKinematic() const { return isKinematic_; }
    /// Kinematic: the body stops where it is (velocity and waiting forces dropped) and from then
    /// on moves only where code puts it. Dynamic again: the simulation takes it from the next
    /// step, at rest.
    void SetKinematic(bool kinematic);

    // ---- component ------------------------------------------------------------------------

    void VisitFields(FieldVisitor& visitor) override;
    void OnActivate() override;
    /// When the object stops being live the body loses its velocity and waiting forces.
    void OnDeactivate() override;
    void OnDestroy() override;

    // ---- data -----------------------------------------------------------------------------

    /// Mass in kilograms; values below 0.0001 count as 0.0001.
    float mass = 1.0f;
    /// Linear drag: each step the velocity is divided by (1 + drag × step) before forces act.
    float drag = 0.0f;
    /// The same for the angular velocity.
    float angularDrag = 0.05f;
    /// Whether the world's gravity pulls this body.
    bool useGravity = true;
    /// Rotation about these world axes is frozen: contacts and joints never turn the body
    /// about them (code still may).
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

private:
    friend class PhysicsSimulation;
    bool isKinematic_ = false;
    PhysicsLink link_;
};

}  // namespace kd
