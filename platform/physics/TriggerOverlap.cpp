#include "platform/physics/TriggerOverlap.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "platform/physics/PairFilter.h"
#include "platform/physics/SphereBoxCollision.h"

namespace kd {
namespace {

bool IsSphere(const btCollisionObject& object) {
    return object.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

bool IsBox(const btCollisionObject& object) {
    return object.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

btScalar RadiusOf(const btCollisionObject& object) {
    return static_cast<const btSphereShape*>(object.getCollisionShape())->getRadius();
}

btScalar Extent(const btVector3& v) {
    return btFabs(v.x()) + btFabs(v.y()) + btFabs(v.z());
}

// The point as Bullet's manifold adds it (dropped beyond the breaking distance) and then
// refreshes it: carried into each object's own frame and back, its distance measured again
// along the normal, dropped when it drifted sideways beyond the breaking distance.
//
// The round trip moves the distance and the point by rounding alone, some twenty float steps
// of the coordinates at most; a depth a hundred times farther than that from 0, at a place
// where so much drift stays well inside the breaking distance, keeps its side, so only depths
// near 0 take the round trip.
bool KeepsPoint(const btVector3& normal, const btVector3& onSecond, btScalar depth,
                TriggerTouch& touch) {
    const btScalar breaking = gContactBreakingThreshold;
    if (depth > breaking) {
        return false;
    }
    const btTransform& firstPose = touch.first->getWorldTransform();
    const btTransform& secondPose = touch.second->getWorldTransform();
    const btScalar rounding =
        btScalar(1e-4) * (1 + Extent(onSecond) + btFabs(depth) + Extent(firstPose.getOrigin()) +
                          Extent(secondPose.getOrigin()));
    if (rounding < breaking && btFabs(depth) > rounding) {
        touch.distance = depth;
        touch.normal = normal;
        touch.onSecond = onSecond;
        touch.onFirst = onSecond + normal * depth;
        return true;
    }
    const btVector3 onFirst = onSecond + normal * depth;
    const btVector3 localFirst = firstPose.invXform(onFirst);
    const btVector3 localSecond = secondPose.invXform(onSecond);
    touch.onFirst = firstPose(localFirst);
    touch.onSecond = secondPose(localSecond);
    touch.normal = normal;
    touch.distance = (touch.onFirst - touch.onSecond).dot(normal);
    if (!(touch.distance <= breaking)) {
        return false;
    }
    const btVector3 projected = touch.onFirst - normal * touch.distance;
    const btVector3 drift = touch.onSecond - projected;
    return !(drift.dot(drift) > breaking * breaking);
}

// btSphereSphereCollisionAlgorithm's measure.
bool SpheresKeepPoint(TriggerTouch& touch) {
    const btVector3& secondCenter = touch.second->getWorldTransform().getOrigin();
    const btVector3 diff = touch.first->getWorldTransform().getOrigin() - secondCenter;
    const btScalar length = diff.length();
    const btScalar firstRadius = RadiusOf(*touch.first);
    const btScalar secondRadius = RadiusOf(*touch.second);
    if (length > firstRadius + secondRadius) {
        return false;
    }
    const btScalar depth = length - (firstRadius + secondRadius);
    btVector3 normal(1, 0, 0);
    if (length > SIMD_EPSILON) {
        normal = diff / length;
    }
    return KeepsPoint(normal, secondCenter + secondRadius * normal, depth, touch);
}

// SphereBoxAlgorithm's measure, in either order.
bool SphereAndBoxKeepPoint(TriggerTouch& touch) {
    const bool sphereFirst = IsSphere(*touch.first);
    const btCollisionObject& sphere = sphereFirst ? *touch.first : *touch.second;
    const btCollisionObject& box = sphereFirst ? *touch.second : *touch.first;
    const btVector3& center = sphere.getWorldTransform().getOrigin();
    const btScalar radius = RadiusOf(sphere);
    const SphereBoxContact contact =
        MeasureSphereBox(center, radius, *static_cast<const btBoxShape*>(box.getCollisionShape()),
                         box.getWorldTransform());
    if (sphereFirst) {
        return KeepsPoint(contact.normal, contact.pointOnBox, contact.distance, touch);
    }
    return KeepsPoint(-contact.normal, center - contact.normal * radius, contact.distance, touch);
}

}  // namespace

bool JudgedWithoutPoints(const btCollisionObject& first, const btCollisionObject& second) {
    if (((first.getUserIndex3() | second.getUserIndex3()) & kTriggerFlag) == 0) {
        return false;
    }
    const bool firstRound = IsSphere(first);
    const bool secondRound = IsSphere(second);
    return (firstRound || IsBox(first)) && (secondRound || IsBox(second)) &&
           (firstRound || secondRound);
}

bool TriggerOverlaps(const btCollisionObject& first, const btCollisionObject& second,
                     TriggerTouch& touch) {
    touch.first = &first;
    touch.second = &second;
    const bool kept = IsSphere(first) && IsSphere(second) ? SpheresKeepPoint(touch)
                                                          : SphereAndBoxKeepPoint(touch);
    return kept && touch.distance < 0;
}

}  // namespace kd
