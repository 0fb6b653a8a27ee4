// Colliders in the simulation: where each one stands (alone, or in its object's body), its
// shape at its object's scale, and the poses that code and tweens gave it, carried in before
// each step.

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/physics/BulletConversions.h"
#include "platform/physics/PhysicsSimulation.h"
#include "platform/physics/TriggerVerdict.h"

namespace kd {
namespace {

// A collider that code moves keeps a broadphase box this much larger than itself, so that the
// broadphase is updated only when it leaves that box, not at every step of a march.
constexpr btScalar kMovingPadding = 0.25f;

// The newest pose stamp of the object and its parents: its world pose and scale are as they
// were while this has not grown.
std::uint64_t ChainStamp(const SceneObject& object) {
    std::uint64_t stamp = object.PoseStamp();
    for (const SceneObject* parent = object.Parent(); parent != nullptr;
         parent = parent->Parent()) {
        stamp = std::max(stamp, parent->PoseStamp());
    }
    return stamp;
}

}  // namespace

// ---- the components' calls -------------------------------------------------------------

void PhysicsSimulation::Joined(Collider& collider) {
    if (collider.link_.Linked()) {
        return;
    }
    ++awaitingSlots_;
    if (spareColliders_.size() < awaitingSlots_) {
        spareColliders_.push_back(std::make_unique<ColliderSlot>(nullptr));
    }
}

void PhysicsSimulation::Attach(Collider& collider) {
    const std::int32_t index = EnsureSlot(collider);
    ColliderSlot& slot = *colliders_[index];
    if (collider.IsEnabled() && slot.token == 0) {
        slot.token = NewToken();
    }
    MarkDirty(index);
}

void PhysicsSimulation::Detach(Collider& collider) {
    colliders_[collider.link_.slot]->token = 0;
    MarkDirty(collider.link_.slot);
}

void PhysicsSimulation::Release(Collider& collider) {
    const std::int32_t index = collider.link_.slot;
    ColliderSlot& slot = *colliders_[index];
    if (slot.place == Place::InBody) {
        // The body's shape points at this collider's shape; take the body out until rebuilt.
        RemoveBody(*bodies_[slot.body], slot.body);
    }
    LeavePlace(slot);
    waitingColliders_.Erase(index);
    collider.link_.Clear();
    spareColliders_.push_back(std::move(colliders_[index]));
    freeColliders_.push_back(index);
}

void PhysicsSimulation::Switched(Collider& collider) {
    const std::int32_t index = EnsureSlot(collider);
    ColliderSlot& slot = *colliders_[index];
    const bool on = collider.IsEnabled() && collider.Object().IsLive();
    if (!on) {
        slot.token = 0;
    } else if (slot.token == 0) {
        slot.token = NewToken();
    }
    MarkDirty(index);
}

// ---- placing ----------------------------------------------------------------------------

// Visits the colliders in the world and those waiting to be placed, in slot order: places what
// must be placed and notes what has something to carry in. Nothing else is visited.
void PhysicsSimulation::PlaceColliders() {
    carriedIn_.clear();
    placedColliders_.VisitUnion(
        waitingColliders_, [this](std::int32_t index, bool waiting) { Watch(index, waiting); });
}

inline void PhysicsSimulation::Watch(std::int32_t index, bool waiting) {
    ColliderSlot& slot = *colliders_[index];
    const Collider& collider = *slot.collider;
    // A changed kind or layer restarts the collider's contacts, as a switch off and on does.
    if (slot.place != Place::None &&
        (collider.isTrigger != slot.trigger || collider.layer != slot.layer ||
         collider.layerMask != slot.mask)) {
        slot.token = NewToken();
        waiting = true;
    }
    if (waiting) {
        waitingColliders_.Erase(index);
        Place(slot);
    }
    if (slot.place != Place::None) {
        NoteCarryIn(index, slot);
    }
}

// A collider whose object has not moved and whose fields are the bits they were has nothing to
// carry in: its shape, frame, surface and pose would all come out as they are.
inline void PhysicsSimulation::NoteCarryIn(std::int32_t index, ColliderSlot& slot) {
    const Collider& collider = *slot.collider;
    const Vec3 scale = slot.objectScale;
    const bool seenAgain = SeeObject(slot);
    const bool sameFields = slot.carried.Match(collider, slot.kind);
    if (!seenAgain && sameFields) {
        return;
    }
    slot.carried = CarriedFields::Of(collider, slot.kind);
    // A collider moved by code keeps its shape and frame while its scale and fields do.
    slot.reshape = !(sameFields && std::memcmp(&scale, &slot.objectScale, sizeof(Vec3)) == 0);
    carriedIn_.push_back(index);
}

void PhysicsSimulation::Place(ColliderSlot& slot) {
    LeavePlace(slot);
    if (slot.token == 0) {
        return;
    }
    const Collider& collider = *slot.collider;
    slot.trigger = collider.isTrigger;
    slot.layer = collider.layer;
    slot.mask = collider.layerMask;
    slot.seen = false;
    ResizeShape(slot, WorldScale(collider.Object()));
    const std::int32_t body = slot.trigger ? -1 : LiveBodyOf(collider.Object());
    if (body >= 0) {
        SetPlace(slot, Place::InBody);
        slot.body = body;
        bodies_[body]->dirty = true;
        return;
    }
    AddAlone(slot);
}

void PhysicsSimulation::AddAlone(ColliderSlot& slot) {
    btCollisionObject& object = slot.object;
    const Collider& collider = *slot.collider;
    object.setCollisionShape(slot.shape.Get());
    object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (slot.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    object.setUserIndex3(slot.trigger ? kTriggerFlag : 0);
    // Never simulated; the filter, not the activation state, decides which pairs are tested.
    object.forceActivationState(ISLAND_SLEEPING);
    slot.placedAt = PoseOf(collider.Object()) * slot.local;
    object.setWorldTransform(slot.placedAt);
    dynamics_.addCollisionObject(&object, LayerBit(slot.layer), slot.mask);
    slot.paddedMin = btVector3(1, 1, 1);
    slot.paddedMax = btVector3(0, 0, 0);
    SetPlace(slot, Place::Alone);
}

void PhysicsSimulation::LeavePlace(ColliderSlot& slot) {
    if (slot.place == Place::Alone) {
        dynamics_.removeCollisionObject(&slot.object);
    } else if (slot.place == Place::InBody && bodies_[slot.body]) {
        bodies_[slot.body]->dirty = true;
    }
    SetPlace(slot, Place::None);
}

void PhysicsSimulation::SetPlace(ColliderSlot& slot, kd::Place place) {
    slot.place = place;
    const std::int32_t index = slot.object.getUserIndex();
    if (place == Place::None) {
        slot.body = -1;
        placedColliders_.Erase(index);
    } else {
        placedColliders_.Insert(index);
    }
}

bool PhysicsSimulation::ResizeShape(ColliderSlot& slot, Vec3 scale) {
    const ScaledShape shape = Clamped(slot.collider->Scaled(scale));
    bool changed = false;
    if (slot.shape.Get() == nullptr || !SameShape(shape, slot.built)) {
        slot.shape.Build(shape);
        slot.built = shape;
        slot.turn = btMatrix3x3(AxisTurn(shape));
        changed = true;
    }
    const btTransform local(slot.turn, ToBullet(slot.collider->center * scale));
    if (!(local == slot.local)) {
        slot.local = local;
        changed = true;
    }
    return changed;
}

// ---- carrying in ------------------------------------------------------------------------

// Most colliders stand still (the fence, the castle, what lies on the ground): their world pose
// and scale, which cost a walk up the tree, are read again only when a pose stamp has grown; and
// a march turns nothing, so the rotation's basis is worked out again only when it turned.
// True when they were read again.
inline bool PhysicsSimulation::SeeObject(ColliderSlot& slot) {
    const SceneObject& object = slot.collider->Object();
    const std::uint64_t stamp = ChainStamp(object);
    if (slot.seen && stamp == slot.seenStamp) {
        return false;
    }
    ReadObject(slot, stamp);
    return true;
}

void PhysicsSimulation::ReadObject(ColliderSlot& slot, std::uint64_t stamp) {
    const SceneObject& object = slot.collider->Object();
    const Quat rotation = WorldRotation(object);
    slot.turned = !slot.seen || std::memcmp(&rotation, &slot.objectRotation, sizeof(Quat)) != 0;
    if (slot.turned) {
        slot.objectPose = btTransform(ToBullet(rotation), ToBullet(WorldPosition(object)));
        slot.objectRotation = rotation;
    } else {
        slot.objectPose.setOrigin(ToBullet(WorldPosition(object)));
    }
    slot.objectScale = WorldScale(object);
    slot.seenStamp = stamp;
    slot.seen = true;
}

void PhysicsSimulation::CarryInColliders() {
    for (const std::int32_t index : carriedIn_) {
        ColliderSlot& slot = *colliders_[index];
        const bool resized = slot.reshape && ResizeShape(slot, slot.objectScale);
        SetSurface(slot.object, slot.collider->friction, slot.collider->bounciness);
        if (slot.place == Place::InBody) {
            bodies_[slot.body]->shapeChanged |= resized;
            continue;
        }
        // The product objectPose * local, its basis worked out again only when either turned.
        if (slot.turned || resized) {
            slot.basis = slot.objectPose.getBasis() * slot.local.getBasis();
            slot.turned = false;
        }
        const btTransform pose(slot.basis, slot.objectPose(slot.local.getOrigin()));
        if (resized || !(pose == slot.placedAt)) {
            slot.placedAt = pose;
            slot.object.setWorldTransform(pose);
            UpdateBroadphaseBox(slot);
        }
    }
}

inline void PhysicsSimulation::UpdateBroadphaseBox(ColliderSlot& slot) {
    btVector3 min;
    btVector3 max;
    slot.shape.Get()->getAabb(slot.placedAt, min, max);
    const btVector3& padMin = slot.paddedMin;
    const btVector3& padMax = slot.paddedMax;
    if (!(padMin.x() <= min.x() && padMin.y() <= min.y() && padMin.z() <= min.z() &&
          max.x() <= padMax.x() && max.y() <= padMax.y() && max.z() <= padMax.z())) {
        const btVector3 padding(kMovingPadding, kMovingPadding, kMovingPadding);
        slot.paddedMin = min - padding;
        slot.paddedMax = max + padding;
    }
    broadphase_.setAabb(slot.object.getBroadphaseHandle(), slot.paddedMin, slot.paddedMax,
                        &dispatcher_);
}

}  // namespace kd
