// Joints in the simulation: a constraint made at the first step at which both bodies are in the
// world, taken out while either is not, and its drive target carried in before each step.

#include <memory>

#include "platform/physics/BulletConversions.h"
#include "platform/physics/PhysicsSimulation.h"

namespace kd {

// ---- the components' calls -------------------------------------------------------------

void PhysicsSimulation::Attach(Joint& joint) {
    // Only the flag changes here; CarryInJoints makes or re-adds the constraint once the bodies
    // are in the world.
    joints_[EnsureSlot(joint)]->live = true;
}

void PhysicsSimulation::Detach(Joint& joint) {
    // The link is used unchecked, so the joint must hold a slot, which Joint::OnDeactivate tests.
    // The constraint and its frames are kept, so the start pose outlasts a pause.
    joints_[joint.link_.slot]->live = false;
}

void PhysicsSimulation::Release(Joint& joint) {
    const std::int32_t index = joint.link_.slot;
    JointSlot& slot = *joints_[index];
    // This must come before the slot is reset: the dynamics world holds a plain pointer to the
    // constraint, which the slot owns and destroys.
    RemoveConstraint(slot);
    joint.link_.Clear();
    joints_[index].reset();
    freeJoints_.push_back(index);
}

// ---- constraints ------------------------------------------------------------------------

void PhysicsSimulation::CarryInJoints() {
    for (auto& slot : joints_) {
        if (!slot) {
            continue;
        }
        const Joint& joint = *slot->component;
        const std::int32_t limb =
            slot->live ? BodyInWorld(joint.Object().GetComponent<RigidBody>()) : -1;
        const RigidBody* connectedBody = joint.connectedBody.Get();
        const std::int32_t connected = connectedBody != nullptr ? BodyInWorld(connectedBody) : -1;
        // An index of -1 for the connected body has two meanings, so the pointer is tested as
        // well: with no connected body the limb hangs on the world and is ready alone, while a
        // body that is set but not in the world makes the joint wait.
        const bool ready = limb >= 0 && (connectedBody == nullptr || connected >= 0);
        // A constraint is bound to the bodies it was built with. If either index has changed it is
        // discarded and built again below, which takes the present pose as the new start pose.
        if (slot->constraint && ready && (limb != slot->limb || connected != slot->connected)) {
            RemoveConstraint(*slot);
            slot->constraint.reset();
        }
        if (!ready) {
            RemoveConstraint(*slot);
            continue;
        }
        if (!slot->constraint) {
            MakeConstraint(*slot, limb, connected);
        }
        if (!slot->inWorld) {
            AddConstraint(*slot);
        }
        // The inverse target is the wanted turn from the start pose, split into angles in the same
        // XYZ order as the constraint's RO_XYZ. An identity target gives three zero angles, which
        // is the start pose. Axes 0 to 2 of the constraint are linear and 3 to 5 angular, hence 3
        // + axis.
        btMatrix3x3 relative(ToBullet(glm::inverse(joint.TargetRotation())));
        btVector3 angles;
        btGeneric6DofSpring2Constraint::matrixToEulerXYZ(relative, angles);
        for (int axis = 0; axis < 3; ++axis) {
            slot->constraint->setEquilibriumPoint(3 + axis, angles[axis]);
        }
    }
}

// Fixes the start pose: one pivot frame in the world is expressed in both objects' spaces, so the
// two frames coincide now and later angles are measured from here. Both bodies must already have
// their slots in bodies_.
void PhysicsSimulation::MakeConstraint(JointSlot& slot, std::int32_t limb, std::int32_t connected) {
    const Joint& joint = *slot.component;
    const SceneObject& limbObject = joint.Object();
    slot.limb = limb;
    slot.connected = connected;
    // An anchor of (0, 0.5, 0) on an object with world scale 2 becomes (0, 1, 0). The identity
    // rotation makes the joint's axes the limb's own.
    slot.frameInLimb =
        btTransform(btQuaternion::getIdentity(), ToBullet(joint.anchor * WorldScale(limbObject)));
    const btTransform frameInWorld = PoseOf(limbObject) * slot.frameInLimb;
    btRigidBody& limbBody = bodies_[limb]->body;
    // The offset's inverse leads from the object's frame to the body's, which is the one Bullet
    // expects.
    const btTransform limbFrame = bodies_[limb]->offset.inverse() * slot.frameInLimb;
    if (connected >= 0) {
        const BodySlot& other = *bodies_[connected];
        slot.frameInConnected = PoseOf(other.component->Object()).inverse() * frameInWorld;
        slot.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
            bodies_[connected]->body, limbBody, other.offset.inverse() * slot.frameInConnected,
            limbFrame, RO_XYZ);
    } else {
        // The world takes the place of the connected body, so its frame is the world pivot itself.
        slot.frameInConnected = frameInWorld;
        slot.constraint =
            std::make_unique<btGeneric6DofSpring2Constraint>(limbBody, limbFrame, RO_XYZ);
    }
    btGeneric6DofSpring2Constraint& constraint = *slot.constraint;
    // Equal lower and upper limits lock all three linear axes, which holds the pivot together.
    constraint.setLinearLowerLimit(btVector3(0, 0, 0));
    constraint.setLinearUpperLimit(btVector3(0, 0, 0));
    constraint.setAngularLowerLimit(ToBullet(glm::radians(joint.lowAngularLimit)));
    constraint.setAngularUpperLimit(ToBullet(glm::radians(joint.highAngularLimit)));
    for (int axis = 3; axis < 6; ++axis) {
        // The damper belongs to the spring, so with a spring of 0 it has no effect either.
        constraint.enableSpring(axis, joint.spring > 0.0f);
        constraint.setStiffness(axis, joint.spring);
        constraint.setDamping(axis, joint.damper);
    }
}

void PhysicsSimulation::AddConstraint(JointSlot& slot) {
    // The frames are kept in the objects' own frames, since a body's frame moves with its
    // centre of mass when its colliders change.
    const btTransform limbFrame = bodies_[slot.limb]->offset.inverse() * slot.frameInLimb;
    const btTransform connectedFrame =
        slot.connected >= 0 ? bodies_[slot.connected]->offset.inverse() * slot.frameInConnected
                            : slot.frameInConnected;
    slot.constraint->setFrames(connectedFrame, limbFrame);
    // Bullet's second argument turns collisions between the linked bodies off, hence the negation.
    // PairFilter::needsCollision then learns of it through checkCollideWith.
    dynamics_.addConstraint(slot.constraint.get(), !slot.component->enableCollision);
    slot.inWorld = true;
}

// Does nothing when the constraint is already out, so callers need not check. The constraint
// object stays; destroying it is left to them.
void PhysicsSimulation::RemoveConstraint(JointSlot& slot) {
    if (slot.inWorld) {
        dynamics_.removeConstraint(slot.constraint.get());
        slot.inWorld = false;
    }
}

// Takes out each constraint that uses the body on either side. Without destroy, the frames survive
// and CarryInJoints adds the constraint again with the same start pose; with it, a new constraint
// starts from the pose at that time.
void PhysicsSimulation::DropConstraintsOf(std::int32_t body, bool destroy) {
    for (auto& slot : joints_) {
        if (slot && slot->constraint && (slot->limb == body || slot->connected == body)) {
            RemoveConstraint(*slot);
            if (destroy) {
                slot->constraint.reset();
            }
        }
    }
}

}  // namespace kd
