#pragma once
// Contacts between a sphere and a box, worked out directly instead of by Bullet's general convex
// test (GJK, and EPA once they overlap), which cost most of a physics step: a resting coin or
// reward on the ground, the hero on it, enemies' volumes at the fence are all this pair.
//
// It sees the shapes as Bullet does: the box is its core (half extents less the margin) swollen
// by the margin, so its edges and corners are rounded by it; the sphere is its radius around its
// centre. Each test gives at most one point, the deepest, with the same meaning as the general
// test's: the signed distance between the surfaces (below 0 they overlap), the point on the
// second object's surface and the normal pointing from the second object to the first. Like the
// general test it keeps its points in a persistent manifold, which drops a point beyond its
// breaking distance, and refreshes the kept points after each test.
//
// Internal to the physics library; game code never sees it.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include "platform/physics/AlgorithmCreateFunc.h"
#include "platform/physics/TriggerVerdict.h"

namespace kd {

/// Signed distance between `sphere` (radius, at `center` in world space) and `box` (at `boxPose`),
/// with the unit normal pointing from the box to the sphere's centre and the point on the box's
/// surface nearest to it (world space). A centre inside the box's core leaves through the nearest
/// face.
struct SphereBoxContact {
    btScalar distance = 0;
    btVector3 normal{0, 1, 0};
    btVector3 pointOnBox{0, 0, 0};
};
SphereBoxContact MeasureSphereBox(const btVector3& center, btScalar radius, const btBoxShape& box,
                                  const btTransform& boxPose);

/// The Bullet algorithm for sphere-box pairs, in either order.
class SphereBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                       const btCollisionObjectWrapper* first,
                       const btCollisionObjectWrapper* second);
    ~SphereBoxAlgorithm() override;
    SphereBoxAlgorithm(const SphereBoxAlgorithm&) = delete;
    SphereBoxAlgorithm& operator=(const SphereBoxAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* first,
                          const btCollisionObjectWrapper* second, const btDispatcherInfo& info,
                          btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;
    /// Takes the pair's manifold from the dispatcher unless it has one; the first test does.
    void TakeManifold(const btCollisionObject* first, const btCollisionObject* second);
    /// The pair's last verdict while it is a trigger pair judged without points.
    TriggerVerdict& Verdict() { return verdict_; }

    /// Register one for (sphere, box) and (box, sphere) with the dispatcher.
    using CreateFunc = AlgorithmCreateFunc<SphereBoxAlgorithm>;

private:
    btPersistentManifold* manifold_;
    bool ownManifold_ = false;
    TriggerVerdict verdict_;
};

}  // namespace kd
