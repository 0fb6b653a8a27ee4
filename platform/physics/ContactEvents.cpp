// After the step: the collider pairs that overlap or touch are gathered from Bullet's contact
// manifolds for the pair tracker, and the events it finds are delivered to the behaviours of
// both objects, each checked again just before its call.

#include "platform/Behaviour.h"
#include "platform/physics/BulletConversions.h"
#include "platform/physics/PhysicsSimulation.h"

namespace kd {

// Empties each manifold in which at least one object carries kTriggerFlag. Only the points go: the
// manifold itself stays in the dispatcher, so the count taken before the loop and the indices hold
// throughout.
void PhysicsSimulation::ClearTriggerManifolds() {
    // Trigger overlaps are judged on the points of this step alone, never on points kept from
    // an earlier pose.
    const int count = dispatcher_.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(i);
        if (((manifold->getBody0()->getUserIndex3() | manifold->getBody1()->getUserIndex3()) &
             kTriggerFlag) != 0) {
            manifold->clearManifold();
        }
    }
}

// Maps a Bullet object to an index into colliders_, or to -1 when no single collider can be named.
// User index 2 tells how to read the user index: as a collider's index already, or as the index of
// a body whose solids must still be searched.
std::int32_t PhysicsSimulation::ColliderAt(const btCollisionObject& object, int childIndex) const {
    const std::int32_t index = object.getUserIndex();
    if (object.getUserIndex2() == kColliderOwner) {
        return index;
    }
    const BodySlot& slot = *bodies_[index];
    // With a single solid the child index is not consulted, so a child index of -1 still finds the
    // collider.
    if (slot.solids.size() == 1) {
        return slot.solids.front();
    }
    // The child index is used as a position in solids, so the two must share one order. With three
    // solids, 2 gives solids[2], while -1 or 3 ends in the -1 below, which AddSample drops.
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < slot.solids.size()) {
        return slot.solids[childIndex];
    }
    return -1;
}

bool PhysicsSimulation::IsDynamic(const ColliderSlot& slot) const {
    return slot.place == Place::InBody && !bodies_[slot.body]->kinematic;
}

Vec3 PhysicsSimulation::VelocityOf(const ColliderSlot& slot) const {
    return slot.place == Place::InBody ? bodies_[slot.body]->stepVelocity : Vec3{0.0f};
}

void PhysicsSimulation::GatherPairs() {
    // Two sources feed the tracker: manifolds, with one sample for each contact point, and the
    // touches that PairFilter judged without points. A pair may therefore be added several times;
    // PairTracker merges the repeats.
    const int count = dispatcher_.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold& manifold = *dispatcher_.getManifoldByIndexInternal(i);
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            AddSample(ColliderAt(*manifold.getBody0(), point.m_index0),
                      ColliderAt(*manifold.getBody1(), point.m_index1), point.getDistance(),
                      (point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f,
                      point.m_normalWorldOnB);
        }
    }
    for (const TriggerTouch& touch : dispatcher_.Touches()) {
        AddSample(ColliderAt(*touch.first, -1), ColliderAt(*touch.second, -1), touch.distance,
                  (touch.onFirst + touch.onSecond) * 0.5f, touch.normal);
    }
}

// `normal` points from the second collider to the first, as Bullet's do.
void PhysicsSimulation::AddSample(std::int32_t first, std::int32_t second, btScalar distance,
                                  const btVector3& point, const btVector3& normal) {
    if (first < 0 || second < 0 || first == second) {
        return;
    }
    const ColliderSlot& a = *colliders_[first];
    const ColliderSlot& b = *colliders_[second];
    const bool trigger = a.trigger || b.trigger;
    // A trigger pair counts only when it truly overlaps: a distance of 0 or 0.01 is dropped, -0.01
    // is kept. Solids are kept at whatever distance their point reports, but need one dynamic
    // side. Layers are tested here for the two colliders themselves, since one body can hold
    // several solids.
    if (a.token == 0 || b.token == 0 || (trigger && distance >= 0) ||
        (!trigger && !IsDynamic(a) && !IsDynamic(b)) ||
        !LayersMeet(a.layer, a.mask, b.layer, b.mask)) {
        return;
    }
    // Ordering by token gives a pair the same key whichever way round Bullet reports it. With
    // tokens 9 (first) and 4 (second), the second collider becomes the low one, and the normal,
    // which pointed from second to first, is negated so that it runs from high to low.
    const bool firstIsLow = a.token < b.token;
    PairSample sample;
    sample.lowToken = firstIsLow ? a.token : b.token;
    sample.highToken = firstIsLow ? b.token : a.token;
    sample.lowSlot = firstIsLow ? first : second;
    sample.highSlot = firstIsLow ? second : first;
    sample.trigger = trigger;
    sample.distance = distance;
    sample.point = FromBullet(point);
    sample.normal = firstIsLow ? FromBullet(normal) : -FromBullet(normal);
    tracker_.Add(sample);
}

// Tells whether an event's collider is still the one that was sampled. The token comparison
// matters because a slot can be filled again, or its collider given a new token, after the event
// was made; the index alone would then lead to the wrong collider or period.
bool PhysicsSimulation::Valid(std::int32_t slot, std::uint32_t token) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= colliders_.size() || !colliders_[slot]) {
        return false;
    }
    const ColliderSlot& collider = *colliders_[slot];
    return collider.token == token && collider.collider->IsEnabled() &&
           collider.collider->Object().IsLive();
}

void PhysicsSimulation::Deliver() {
    for (std::size_t i = 0; i < events_.size(); ++i) {
        // A copy, and a size read anew on each pass, keep DeliverSide's reference good even if
        // events_ changes during a handler. The low side is served first, so what its handlers
        // switch off or destroy also stops the call to the high side.
        const PairEvent event = events_[i];
        DeliverSide(event, true);
        DeliverSide(event, false);
    }
}

void PhysicsSimulation::DeliverSide(const PairEvent& event, bool low) {
    const PairSample& pair = event.pair;
    const std::int32_t self = low ? pair.lowSlot : pair.highSlot;
    const std::int32_t other = low ? pair.highSlot : pair.lowSlot;
    const std::uint32_t selfToken = low ? pair.lowToken : pair.highToken;
    const std::uint32_t otherToken = low ? pair.highToken : pair.lowToken;
    if (!Valid(self, selfToken) || !Valid(other, otherToken)) {
        return;
    }
    SceneObject& object = colliders_[self]->collider->Object();
    // Indices, not iterators: a handler may add components or colliders.
    for (std::size_t k = 0; k < object.Components().size(); ++k) {
        // An earlier handler in this loop may have ended either collider; the remaining behaviours
        // then get no call.
        if (!Valid(self, selfToken) || !Valid(other, otherToken)) {
            return;
        }
        Component& component = *object.Components()[k];
        if (!component.IsBehaviour()) {
            continue;
        }
        auto& behaviour = static_cast<Behaviour&>(component);
        Collider& otherCollider = *colliders_[other]->collider;
        switch (event.kind) {
            case PairEvent::Kind::TriggerEnter:
                behaviour.OnTriggerEnter(otherCollider);
                break;
            case PairEvent::Kind::TriggerLeave:
                behaviour.OnTriggerLeave(otherCollider);
                break;
            case PairEvent::Kind::ContactBegin: {
                Contact contact;
                contact.other = &otherCollider;
                contact.point = pair.point;
                // The stored normal points toward the low collider. Negating it for the high side
                // makes the normal point toward the receiver in both calls.
                contact.normal = low ? pair.normal : -pair.normal;
                // Self minus other, from the velocities stored in the bodies' slots: a body at (0,
                // -5, 0) meeting a collider outside any body gets (0, -5, 0), and the other side
                // gets (0, 5, 0).
                contact.relativeVelocity =
                    VelocityOf(*colliders_[self]) - VelocityOf(*colliders_[other]);
                behaviour.OnContactBegin(contact);
                break;
            }
        }
    }
}

}  // namespace kd
