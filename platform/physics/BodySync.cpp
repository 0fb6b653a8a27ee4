// Rigid bodies in the simulation: a body's shape from its solid colliders, its mass and kind
// (dynamic or kinematic), the poses that code wrote (teleports), and drag, gravity and the
// waiting forces, carried in before each step.

#include <algorithm>

#include "platform/physics/BulletConversions.h"
#include "platform/physics/PhysicsSimulation.h"
#include "platform/physics/TriggerVerdict.h"

namespace kd {
namespace {

// Floor for a dynamic body's mass. setMassProps reads a mass of 0 as static, so a component with
// mass 0 or less is simulated at 0.0001 instead.
constexpr float kMinMass = 0.0001f;

}  // namespace

// ---- the components' calls -------------------------------------------------------------

void PhysicsSimulation::Attach(RigidBody& body) {
    BodySlot& slot = *bodies_[EnsureSlot(body)];
    slot.live = true;
    slot.dirty = true;
    // Whether a solid collider stands alone or in a body depends on its object having a live body,
    // so the object's colliders have to be placed again.
    MarkCollidersDirty(body.Object());
}

// Keeps the slot but ends its motion. The body leaves the world in the next Rebuild, which finds
// the slot dirty and no longer live. Stopping it here keeps old velocity and waiting forces from
// coming back with a later Attach.
void PhysicsSimulation::Detach(RigidBody& body) {
    BodySlot& slot = *bodies_[body.link_.slot];
    slot.live = false;
    slot.dirty = true;
    Stop(slot);
    MarkCollidersDirty(body.Object());
}

// Frees the slot for good. The constraints and the body must leave the world before reset()
// destroys the btRigidBody they point at, and the index goes on the free list only once nothing
// here refers to it.
void PhysicsSimulation::Release(RigidBody& body) {
    const std::int32_t index = body.link_.slot;
    DropConstraintsOf(index, true);
    RemoveBody(*bodies_[index], index);
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        ColliderSlot* slot = colliders_[i].get();
        // A collider still naming this index would end up in whichever body gets the index next.
        // Setting its place to None clears the index, and marking it dirty has it placed anew,
        // alone if it is still switched on.
        if (slot != nullptr && slot->place == Place::InBody && slot->body == index) {
            SetPlace(*slot, Place::None);
            MarkDirty(static_cast<std::int32_t>(i));
        }
    }
    body.link_.Clear();
    bodies_[index].reset();
    freeBodies_.push_back(index);
}

// Drops velocity and waiting forces at once; the mass and the collision flags follow in
// RefreshKind, before the next step.
void PhysicsSimulation::KinematicSwitched(RigidBody& body) {
    if (body.IsKinematic()) {
        Stop(*bodies_[body.link_.slot]);
    }
}

Vec3 PhysicsSimulation::Velocity(const RigidBody& body) const {
    const BodySlot& slot = *bodies_[body.link_.slot];
    if (!slot.live || body.IsKinematic()) {
        return Vec3{0.0f};
    }
    return FromBullet(slot.body.getLinearVelocity());
}

void PhysicsSimulation::SetVelocity(RigidBody& body, Vec3 velocity) {
    BodySlot& slot = *bodies_[body.link_.slot];
    if (slot.live && !body.IsKinematic()) {
        slot.body.setLinearVelocity(ToBullet(velocity));
    }
}

void PhysicsSimulation::AddForce(RigidBody& body, Vec3 force) {
    BodySlot& slot = *bodies_[body.link_.slot];
    if (slot.live && !body.IsKinematic()) {
        // Forces add up until PrepareMotion hands the sum to Bullet: 3 and then 4 along x act as 7
        // in the next step.
        slot.pendingForce += force;
    }
}

// ---- rebuilding -------------------------------------------------------------------------

void PhysicsSimulation::RebuildBodies() {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        if (bodies_[i] && bodies_[i]->dirty) {
            Rebuild(*bodies_[i], static_cast<std::int32_t>(i));
        }
    }
}

// Takes the body out and adds it again, because Bullet takes the filter group and mask when a body
// is added. The order matters: ShapeBody needs the collected solids, ApplyMass needs the shape for
// the inertia, and Bullet sorts static from moving bodies by their flags as they are added.
void PhysicsSimulation::Rebuild(BodySlot& slot, std::int32_t index) {
    slot.dirty = false;
    RemoveBody(slot, index);
    if (!slot.live) {
        return;
    }
    CollectSolids(slot, index);
    ShapeBody(slot);
    ApplyMass(slot);
    int group = 0;
    int mask = 0;
    // The body answers for the layers of all its solids: solids on layers 2 and 5 give a group
    // with bits 2 and 5 set, 36. Without solids, group and mask stay 0.
    for (const std::int32_t solid : slot.solids) {
        group |= LayerBit(colliders_[solid]->layer);
        mask |= colliders_[solid]->mask;
    }
    const SceneObject& object = slot.component->Object();
    const btTransform pose = PoseOf(object) * slot.offset;
    slot.body.setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
    // both are set, or the jump would count as motion.
    slot.body.setInterpolationWorldTransform(pose);
    dynamics_.addRigidBody(&slot.body, group, mask);
    slot.inWorld = true;
    slot.lastPosition = WorldPosition(object);
    slot.lastRotation = WorldRotation(object);
}

// Lists the body's solids in component order, which decides whose surface the body uses. Triggers
// and switched-off colliders are left out because their place is not InBody, so placing has to
// come before this.
void PhysicsSimulation::CollectSolids(BodySlot& slot, std::int32_t index) {
    slot.solids.clear();
    for (const auto& component : slot.component->Object().Components()) {
        const auto* collider = dynamic_cast<const Collider*>(component.get());
        // Checked before the slot is read: the index means something only in the simulation the
        // collider is linked to.
        if (collider == nullptr || collider->link_.simulation != this) {
            continue;
        }
        const ColliderSlot& member = *colliders_[collider->link_.slot];
        if (member.place == Place::InBody && member.body == index) {
            slot.solids.push_back(collider->link_.slot);
        }
    }
}

void PhysicsSimulation::ShapeBody(BodySlot& slot) {
    slot.shapeChanged = false;
    if (slot.solids.empty()) {
        slot.offset = btTransform::getIdentity();
        // Bullet needs some shape on every body, so one without solids gets the shared
        // placeholder.
        slot.body.setCollisionShape(&placeholder_);
        return;
    }
    if (slot.solids.size() == 1) {
        const ColliderSlot& only = *colliders_[slot.solids.front()];
        // A single solid is used directly, without a compound, and its local frame becomes the
        // offset between object and body. With center (0, 1, 0) at scale 2, an unturned object at
        // y = 5 has its body, and so its centre of mass, at y = 7.
        slot.offset = only.local;
        slot.body.setCollisionShape(only.shape.Get());
        return;
    }
    // Bullet fills the gap of a removed child with the last one, so removing from the end moves
    // nothing.
    while (slot.compound.getNumChildShapes() > 0) {
        slot.compound.removeChildShapeByIndex(slot.compound.getNumChildShapes() - 1);
    }
    for (const std::int32_t solid : slot.solids) {
        slot.compound.addChildShape(colliders_[solid]->local, colliders_[solid]->shape.Get());
    }
    slot.offset = btTransform::getIdentity();
    slot.body.setCollisionShape(&slot.compound);
}

// Carries the kind and mass into Bullet. Call it after ShapeBody, since the inertia comes from the
// body's current shape.
void PhysicsSimulation::ApplyMass(BodySlot& slot) {
    const RigidBody& component = *slot.component;
    btRigidBody& body = slot.body;
    slot.kinematic = component.isKinematic_;
    slot.appliedMass = std::max(component.mass, kMinMass);
    // setMassProps marks a massless body static; a kinematic body must stay in the world's
    // list of moving bodies, so the static flag is taken off again.
    const int motionFlags =
        btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
    if (slot.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~motionFlags) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        Stop(slot);
        body.setUserIndex3(0);
    } else {
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(slot.appliedMass, inertia);
        body.setMassProps(slot.appliedMass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~motionFlags);
        body.setUserIndex3(kDynamicFlag);
    }
    // setMassProps sets the local inertia; the world-space one that the solver uses is worked out
    // from it here.
    body.updateInertiaTensor();
    // The body must stay awake, as Bullet does not wake a sleeping one for a new velocity or
    // force.
    body.forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsSimulation::RemoveBody(BodySlot& slot, std::int32_t index) {
    // Makes a second call harmless, so Rebuild and both Release methods can call this whatever the
    // body's state.
    if (!slot.inWorld) {
        return;
    }
    DropConstraintsOf(index, false);
    dynamics_.removeRigidBody(&slot.body);
    slot.inWorld = false;
}

void PhysicsSimulation::Stop(BodySlot& slot) {
    slot.pendingForce = Vec3{0.0f};
    slot.body.setLinearVelocity(btVector3(0, 0, 0));
    slot.body.setAngularVelocity(btVector3(0, 0, 0));
}

// ---- carrying in ------------------------------------------------------------------------

void PhysicsSimulation::CarryInBodies(float step) {
    for (auto& slot : bodies_) {
        if (slot && slot->inWorld) {
            CarryInBody(*slot, step);
        }
    }
}

void PhysicsSimulation::CarryInBody(BodySlot& slot, float step) {
    // The kind comes first because reshaping can change the offset from which CarryInPose works
    // out the pose. beforeStep is taken last, so it holds the pose the step starts from.
    const bool offsetMoved = RefreshKind(slot);
    CarryInPose(slot, offsetMoved);
    PrepareMotion(slot, step);
    slot.beforeStep = slot.body.getWorldTransform();
}

// Brings shape, kind and mass up to date without a rebuild, and returns whether the offset
// changed, in which case the body must move although its object did not.
bool PhysicsSimulation::RefreshKind(BodySlot& slot) {
    const RigidBody& component = *slot.component;
    const btTransform oldOffset = slot.offset;
    const bool reshaped = slot.shapeChanged;
    if (reshaped) {
        ShapeBody(slot);
    }
    const bool kinematicSwitched = component.isKinematic_ != slot.kinematic;
    // A new shape needs a new inertia even at the same mass. The clamped mass is compared, so a
    // mass of 0 does not count as a change at every step.
    if (reshaped || kinematicSwitched || std::max(component.mass, kMinMass) != slot.appliedMass) {
        ApplyMass(slot);
    }
    if (kinematicSwitched) {
        // Contacts found while the body was of the other kind are no longer the right ones.
        broadphase_.getOverlappingPairCache()->cleanProxyFromPairs(slot.body.getBroadphaseHandle(),
                                                                   &dispatcher_);
    }
    return !(oldOffset == slot.offset);
}

inline void PhysicsSimulation::CarryInPose(BodySlot& slot, bool offsetMoved) {
    const SceneObject& object = slot.component->Object();
    const Vec3 position = WorldPosition(object);
    const Quat rotation = WorldRotation(object);
    if (position == slot.lastPosition && rotation == slot.lastRotation && !offsetMoved) {
        return;
    }
    // Code or a tween moved the object: a teleport that keeps the velocity.
    const btTransform pose = PoseOf(object) * slot.offset;
    slot.body.setWorldTransform(pose);
    slot.body.setInterpolationWorldTransform(pose);
    slot.lastPosition = position;
    slot.lastRotation = rotation;
}

inline void PhysicsSimulation::PrepareMotion(BodySlot& slot, float step) {
    const RigidBody& component = *slot.component;
    btRigidBody& body = slot.body;
    const bool pulled = component.useGravity && !slot.kinematic;
    // Set at every step: Bullet stores gravity multiplied by the mass, and adding a body to the
    // world overwrites it with the world's own.
    body.setGravity(pulled ? ToBullet(gravity_) : btVector3(0, 0, 0));
    const btVector3 turnable(component.freezeRotationX ? 0 : 1, component.freezeRotationY ? 0 : 1,
                             component.freezeRotationZ ? 0 : 1);
    // Set only when changed: each call moves the body's update revision (TriggerVerdict.h).
    if (body.getAngularFactor() != turnable) {
        body.setAngularFactor(turnable);
    }
    if (!slot.solids.empty()) {
        const btCollisionObject& first = colliders_[slot.solids.front()]->object;
        SetSurface(body, first.getFriction(), first.getRestitution());
    }
    if (slot.kinematic) {
        slot.stepVelocity = Vec3{0.0f};
    } else {
        // Drag first, then the forces: Bullet adds them in its solver, after this.
        const btScalar linear = 1 / (1 + std::max(component.drag, 0.0f) * step);
        const btScalar angular = 1 / (1 + std::max(component.angularDrag, 0.0f) * step);
        // Drag 2 at a step of 0.02 gives 1 / 1.04, so a speed of 10 becomes about 9.62. The factor
        // stays above 0, so strong drag cannot reverse the motion.
        body.setLinearVelocity(body.getLinearVelocity() * linear);
        // The angular factor limits only new turning, so spin already present about a frozen axis
        // is removed here.
        body.setAngularVelocity(body.getAngularVelocity() * angular * turnable);
        if (slot.pendingForce != Vec3{0.0f}) {
            body.applyCentralForce(ToBullet(slot.pendingForce));
        }
        // Taken after drag but before gravity and forces, which Bullet has yet to add.
        slot.stepVelocity = FromBullet(body.getLinearVelocity());
    }
    slot.pendingForce = Vec3{0.0f};
}

}  // namespace kd
