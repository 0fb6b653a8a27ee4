#pragma once
// Private to the physics folder: what the simulation keeps for each collider, rigid body and
// joint it has seen, one slot each, and how slots are handed out.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/DownCast.h"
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

    /// The fields of `collider`, a collider of shape `kind`, read without a virtual call.
    static CarriedFields Of(const Collider& collider, ScaledShape::Kind kind) {
        return {ShapeFieldsOf(collider, kind), collider.center, collider.friction,
                collider.bounciness};
    }
    /// True when `collider`'s fields are these bits; compared in place, without a copy.
    bool Match(const Collider& collider, ScaledShape::Kind kind) const {
        std::uint32_t differ = Differ(collider.center, center) |
                               Differ(collider.friction, friction) |
                               Differ(collider.bounciness, bounciness);
        switch (kind) {
            case ScaledShape::Kind::Box:
                return (differ |
                        Differ(static_cast<const BoxCollider&>(collider).size, shape.size)) == 0;
            case ScaledShape::Kind::Sphere:
                return (differ | Differ(static_cast<const SphereCollider&>(collider).radius,
                                        shape.radius)) == 0;
            case ScaledShape::Kind::Capsule:
                break;
        }
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        return (differ | Differ(capsule.radius, shape.radius) |
                Differ(capsule.height, shape.height) |
                static_cast<std::uint32_t>(capsule.direction ^ shape.direction)) == 0;
    }

private:
    static std::uint32_t Differ(float a, float b) {
        return std::bit_cast<std::uint32_t>(a) ^ std::bit_cast<std::uint32_t>(b);
    }
    static std::uint32_t Differ(Vec3 a, Vec3 b) {
        return Differ(a.x, b.x) | Differ(a.y, b.y) | Differ(a.z, b.z);
    }
    static Collider::ShapeFields ShapeFieldsOf(const Collider& collider, ScaledShape::Kind kind) {
        switch (kind) {
            case ScaledShape::Kind::Box:
                return {.size = static_cast<const BoxCollider&>(collider).size};
            case ScaledShape::Kind::Sphere:
                return {.radius = static_cast<const SphereCollider&>(collider).radius};
            case ScaledShape::Kind::Capsule:
                break;
        }
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        return {.radius = capsule.radius, .height = capsule.height, .direction = capsule.direction};
    }
};
static_assert(sizeof(CarriedFields) == 44, "compared bit for bit: no padding");

/// The shape kind of `collider`, found once for its slot so that the carry-in reads its fields
/// directly; a spare slot (no collider) says box.
inline ScaledShape::Kind KindOf(const Collider* collider) {
    if (DownCast<const SphereCollider>(collider) != nullptr) {
        return ScaledShape::Kind::Sphere;
    }
    if (DownCast<const CapsuleCollider>(collider) != nullptr) {
        return ScaledShape::Kind::Capsule;
    }
    return ScaledShape::Kind::Box;
}

/// A set of slot indices, visited in ascending order: the carry-in walks the slots in the world
/// and those waiting to be placed, never the rest, in the order Bullet was always fed.
class SlotSet {
public:
    /// Adds `index` (0 or more), growing the set as needed; nothing when it is in already.
    void Insert(std::int32_t index) {
        const auto word = static_cast<std::size_t>(index) / 64;
        if (word >= words_.size()) {
            words_.resize(word + 1, 0);
        }
        words_[word] |= Bit(index);
    }
    /// Removes `index`; nothing when it is not in the set.
    void Erase(std::int32_t index) {
        const auto word = static_cast<std::size_t>(index) / 64;
        if (word < words_.size()) {
            words_[word] &= ~Bit(index);
        }
    }
    /// Calls `visit(index, inOther)` for every index in this set or in `other`, in ascending
    /// order.
    template <class Visit>
    void VisitUnion(const SlotSet& other, Visit&& visit) const {
        const std::size_t count = std::max(words_.size(), other.words_.size());
        for (std::size_t word = 0; word < count; ++word) {
            const std::uint64_t others = other.WordAt(word);
            std::uint64_t bits = WordAt(word) | others;
            while (bits != 0) {
                const int bit = std::countr_zero(bits);
                bits &= bits - 1;
                visit(static_cast<std::int32_t>(word * 64 + static_cast<std::size_t>(bit)),
                      ((others >> bit) & 1) != 0);
            }
        }
    }

private:
    static std::uint64_t Bit(std::int32_t index) {
        return std::uint64_t{1} << (static_cast<unsigned>(index) % 64);
    }
    std::uint64_t WordAt(std::size_t word) const { return word < words_.size() ? words_[word] : 0; }

    std::vector<std::uint64_t> words_;
};

struct ColliderSlot {
    explicit ColliderSlot(Collider* owner) : collider(owner), kind(KindOf(owner)) {}

    Collider* collider;
    ScaledShape::Kind kind;
    btCollisionObject object;  // used when the collider stands alone
    ShapeStorage shape;
    ScaledShape built;
    btMatrix3x3 turn = btMatrix3x3::getIdentity();   // AxisTurn(built)
    btTransform local = btTransform::getIdentity();  // collider frame in its object's frame
    // The object's world pose and scale, read at the last carry-in when its chain stamp was
    // `seenStamp`; read afresh once the stamp grows or the collider is placed again. The basis
    // is worked out again only when the rotation (`objectRotation`) changed: `turned`.
    btTransform objectPose = btTransform::getIdentity();
    Quat objectRotation = IdentityRotation();
    Vec3 objectScale{1.0f};
    std::uint64_t seenStamp = 0;
    btMatrix3x3 basis = btMatrix3x3::getIdentity();  // the basis of objectPose * local
    bool seen = false;
    bool turned = false;
    bool reshape = false;   // its scale or fields changed since the last carry-in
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
