// Handing out slots: each collider, body and joint takes one the first time it is live, keeps
// it while it exists and gives it back when destroyed.

#include <algorithm>
#include <memory>

#include "platform/physics/PhysicsSimulation.h"

namespace kd {
namespace {

// A contact names the two Bullet objects; their marks lead back to the slot and the object.
void MarkOwner(btCollisionObject& object, std::int32_t index, Owner owner, SceneObject& scene) {
    object.setUserIndex(index);
    object.setUserIndex2(owner);
    object.setUserPointer(&scene);
}

}  // namespace

std::int32_t PhysicsSimulation::Tie(PhysicsLink& link, std::int32_t index) {
    link.simulation = this;
    link.slot = index;
    return index;
}

std::int32_t PhysicsSimulation::EnsureSlot(Collider& collider) {
    if (collider.link_.Linked()) {
        return collider.link_.slot;
    }
    const std::int32_t index = TakeSlot(colliders_, freeColliders_, MakeColliderSlot(collider));
    MarkOwner(colliders_[index]->object, index, kColliderOwner, collider.Object());
    return Tie(collider.link_, index);
}

// A spare slot is made afresh in place, so that it starts exactly as a new one would.
std::unique_ptr<ColliderSlot> PhysicsSimulation::MakeColliderSlot(Collider& collider) {
    awaitingSlots_ -= std::min<std::size_t>(awaitingSlots_, 1);
    if (spareColliders_.empty()) {
        return std::make_unique<ColliderSlot>(&collider);
    }
    std::unique_ptr<ColliderSlot> slot = std::move(spareColliders_.back());
    spareColliders_.pop_back();
    std::destroy_at(slot.get());
    std::construct_at(slot.get(), &collider);
    return slot;
}

std::int32_t PhysicsSimulation::EnsureSlot(RigidBody& body) {
    if (body.link_.Linked()) {
        return body.link_.slot;
    }
    const std::int32_t index =
        TakeSlot(bodies_, freeBodies_, std::make_unique<BodySlot>(body, &placeholder_));
    MarkOwner(bodies_[index]->body, index, kBodyOwner, body.Object());
    return Tie(body.link_, index);
}

std::int32_t PhysicsSimulation::EnsureSlot(Joint& joint) {
    if (joint.link_.Linked()) {
        return joint.link_.slot;
    }
    const std::int32_t index = TakeSlot(joints_, freeJoints_, std::make_unique<JointSlot>(joint));
    return Tie(joint.link_, index);
}

std::uint32_t PhysicsSimulation::NewToken() {
    if (nextToken_ == 0) {
        nextToken_ = 1;
    }
    return nextToken_++;
}

void PhysicsSimulation::MarkDirty(std::int32_t collider) {
    waitingColliders_.Insert(collider);
}

void PhysicsSimulation::MarkCollidersDirty(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        const auto* collider = dynamic_cast<const Collider*>(component.get());
        if (collider != nullptr && collider->link_.simulation == this) {
            MarkDirty(collider->link_.slot);
        }
    }
}

std::int32_t PhysicsSimulation::LiveBodyOf(const SceneObject& object) const {
    const RigidBody* body = object.GetComponent<RigidBody>();
    if (body == nullptr || body->link_.simulation != this || !bodies_[body->link_.slot]->live) {
        return -1;
    }
    return body->link_.slot;
}

std::int32_t PhysicsSimulation::BodyInWorld(const RigidBody* body) const {
    if (body == nullptr || body->link_.simulation != this || !bodies_[body->link_.slot]->inWorld) {
        return -1;
    }
    return body->link_.slot;
}

}  // namespace kd
