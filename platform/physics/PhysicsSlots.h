#pragma once
// Private to the physics folder: what the simulation keeps for each collider, rigid body and
// joint it has seen, one slot each, and how slots are handed out.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeStorage.h"

namespace kd {

/// What a Bullet object stands for, kept in its user index 2 (its slot is user index 1).
enum Owner : int { kColliderOwner = 1, kBodyOwner = 2 };

/// Where a collider is in the Bullet world: nowhere, as an object of its own, or as (part of)
/// the shape of its object's body.
enum class Place { None, Alone, InBody };

/// The fields of a collider that the carry-in reads; compared bit for bit.
struct CarriedFields {
    Collider::ShapeFields shape;
    Vec3 center{0.0f};
    float friction = 0.0f;
    float bounciness = 0.0f;

    static CarriedFields Of(const Collider& collider) {
        return {collider.Fields(), collider.center, collider.friction, collider.bounciness};
    }
    bool operator==(const CarriedFields& other) const {
        return std::memcmp(this, &other, sizeof(CarriedFields)) == 0;
    }
};
static_assert(sizeof(CarriedFields) == 44, "compared bit for bit: no padding");

struct ColliderSlot {
    explicit ColliderSlot(Collider* owner) : collider(owner) {}

    Collider* collider;
    btCollisionObject object;  // used when the collider stands alone
    ShapeStorage shape;
    ScaledShape built;
    btMatrix3x3 turn = btMatrix3x3::getIdentity();   // AxisTurn(built)
    btTransform local = btTransform::getIdentity();  // collider frame in its object's frame
    // The object's world pose and scale, read at the last carry-in when its chain stamp was
    // `seenStamp`; read afresh once the stamp grows or the collider is placed again.
    btTransform objectPose = btTransform::getIdentity();
    Vec3 objectScale{1.0f};
    std::uint64_t seenStamp = 0;
    bool seen = false;
    CarriedFields carried;  // the fields at the last carry-in that read them
    btTransform placedAt = btTransform::getIdentity();
    btVector3 paddedMin{1, 1, 1};  // its broadphase box while it stands alone; empty at first
    btVector3 paddedMax{0, 0, 0};
    std::uint32_t token = 0;  // 0: not simulated
    std::int32_t body = -1;   // the body whose shape holds it, when InBody
    Place place = Place::None;
    bool trigger = false;
    int layer = 0;
    int mask = -1;
    bool dirty = true;
};

struct BodySlot {
    BodySlot(RigidBody& owner, btCollisionShape* placeholder)
        : component(&owner),
          body(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, placeholder)) {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.forceActivationState(DISABLE_DEACTIVATION);
        // Its solids are colliders of its own object: room for all of them now, so that a
        // rebuild in play (a collider switched on) takes no heap.
        solids.reserve(owner.Object().Components().size());
    }

    RigidBody* component;
    btRigidBody body;
    btCompoundShape compound{false};
    std::vector<std::int32_t> solids;                 // collider slots that make the shape
    btTransform offset = btTransform::getIdentity();  // body frame in the object's frame
    btTransform beforeStep = btTransform::getIdentity();
    Vec3 lastPosition{0.0f};
    Quat lastRotation = IdentityRotation();
    Vec3 pendingForce{0.0f};
    Vec3 stepVelocity{0.0f};
    float appliedMass = 0.0f;
    bool kinematic = false;
    bool live = false;
    bool inWorld = false;
    bool dirty = true;
    bool shapeChanged = false;
};

struct JointSlot {
    explicit JointSlot(Joint& owner) : component(&owner) {}

    Joint* component;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    std::int32_t limb = -1;       // body slots the constraint was made with
    std::int32_t connected = -1;  // -1: the world
    btTransform frameInLimb = btTransform::getIdentity();       // in the limb object's frame
    btTransform frameInConnected = btTransform::getIdentity();  // in the connected object's
    bool live = false;
    bool inWorld = false;
};

/// Puts `made` in a free slot, or in a new one at the end; returns its index.
template <class Slot>
std::int32_t TakeSlot(std::vector<std::unique_ptr<Slot>>& slots, std::vector<std::int32_t>& free,
                      std::unique_ptr<Slot> made) {
    if (!free.empty()) {
        const std::int32_t index = free.back();
        free.pop_back();
        slots[index] = std::move(made);
        return index;
    }
    slots.push_back(std::move(made));
    return static_cast<std::int32_t>(slots.size() - 1);
}

}  // namespace kd
