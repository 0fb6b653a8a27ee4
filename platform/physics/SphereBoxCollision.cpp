/*
 * Finds the one contact between a sphere and a box and hands it to Bullet's manifold. Each test
 * first takes a manifold if the pair has none, then sorts out which side is the sphere, measures
 * in the box's own frame and turns the result to fit the pair's order. MeasureSphereBox touches no
 * manifold, so it also serves callers that want just the numbers.
 */
#include "platform/physics/SphereBoxCollision.h"

namespace kd {

SphereBoxContact MeasureSphereBox(const btVector3& center, btScalar radius, const btBoxShape& box,
                                  const btTransform& boxPose) {
    const btVector3& core = box.getHalfExtentsWithoutMargin();
    const btScalar margin = box.getMargin();
    const btVector3 local = boxPose.invXform(center);
    // Clamping gives the core point nearest to the centre. A centre inside the core clamps to
    // itself, so `away` is zero and holds no direction to push along.
    const btVector3 nearest(btClamped(local.x(), -core.x(), core.x()),
                            btClamped(local.y(), -core.y(), core.y()),
                            btClamped(local.z(), -core.z(), core.z()));
    const btVector3 away = local - nearest;
    const btScalar gap2 = away.length2();
    SphereBoxContact contact;
    btVector3 normal;
    btVector3 onSurface;
    if (gap2 > SIMD_EPSILON * SIMD_EPSILON) {
        const btScalar gap = btSqrt(gap2);
        normal = away / gap;
        onSurface = nearest + normal * margin;
        // With gap 0.5, margin 0.04 and radius 0.5 this is -0.04: the surfaces overlap by 0.04.
        contact.distance = gap - margin - radius;
    } else {
        // The centre lies in the core: out through the face nearest to it.
        int axis = 0;
        btScalar least = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i) {
            const btScalar inside = core[i] - btFabs(local[i]);
            if (inside < least) {
                least = inside;
                axis = i;
            }
        }
        normal.setZero();
        // A centre exactly on the middle plane goes to the positive side, so the normal keeps unit
        // length.
        normal[axis] = local[axis] < 0 ? btScalar(-1) : btScalar(1);
        onSurface = local;
        onSurface[axis] = normal[axis] * (core[axis] + margin);
        // With 0.1 left to the core's face, margin 0.04 and radius 0.5 this is -0.64, the way the
        // sphere must travel to come clear.
        contact.distance = -least - margin - radius;
    }
    contact.normal = boxPose.getBasis() * normal;
    contact.pointOnBox = boxPose * onSurface;
    return contact;
}

SphereBoxAlgorithm::SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                       const btCollisionObjectWrapper* first,
                                       const btCollisionObjectWrapper* second)
    : btActivatingCollisionAlgorithm(info, first, second), manifold_(info.m_manifold) {}

SphereBoxAlgorithm::~SphereBoxAlgorithm() {
    // A manifold given at construction belongs to the caller; releasing it here would free it
    // under its owner.
    if (ownManifold_ && manifold_ != nullptr) {
        m_dispatcher->releaseManifold(manifold_);
    }
}

void SphereBoxAlgorithm::processCollision(const btCollisionObjectWrapper* first,
                                          const btCollisionObjectWrapper* second,
                                          const btDispatcherInfo& info, btManifoldResult* result) {
    (void)info;
    TakeManifold(first->getCollisionObject(), second->getCollisionObject());
    // The result writes its points into this manifold, so it must be set before addContactPoint.
    result->setPersistentManifold(manifold_);
    const bool sphereFirst = first->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* sphereSide = sphereFirst ? first : second;
    const btCollisionObjectWrapper* boxSide = sphereFirst ? second : first;
    const auto* sphere = static_cast<const btSphereShape*>(sphereSide->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxSide->getCollisionShape());
    const btVector3& center = sphereSide->getWorldTransform().getOrigin();
    const btScalar radius = sphere->getRadius();
    const SphereBoxContact contact =
        MeasureSphereBox(center, radius, *box, boxSide->getWorldTransform());
    // The normal points from the second object to the first; the point lies on the second. The
    // result drops a point beyond the manifold's breaking distance.
    if (sphereFirst) {
        result->addContactPoint(contact.normal, contact.pointOnBox, contact.distance);
    } else {
        // The box is the first object here, so the normal flips and the point moves to the
        // sphere's surface, on the side facing the box.
        result->addContactPoint(-contact.normal, center - contact.normal * radius,
                                contact.distance);
    }
    if (ownManifold_) {
        result->refreshContactPoints();
    }
}

void SphereBoxAlgorithm::TakeManifold(const btCollisionObject* first,
                                      const btCollisionObject* second) {
    if (manifold_ == nullptr) {
        manifold_ = m_dispatcher->getNewManifold(first, second);
        ownManifold_ = true;
    }
}

void SphereBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    // A borrowed manifold is left for its owner to report.
    if (manifold_ != nullptr && ownManifold_) {
        manifolds.push_back(manifold_);
    }
}

}  // namespace kd
