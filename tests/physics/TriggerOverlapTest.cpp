// The trigger overlap judged without contact points against Bullet's own contact test, whose
// refreshed manifold point it stands in for: the same verdict at depths on either side of 0,
// the smallest ones included, in either order of the pair, near the origin and far from it.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include "platform/physics/SphereBoxCollision.h"
#include "platform/physics/TriggerOverlap.h"

namespace kd {
namespace {

struct OverlapCase {
    const char* name;
    bool boxFirst;     // a box and a sphere, or two spheres
    btVector3 origin;  // where the pair stands
    btScalar gap;      // from the sphere's surface to the other one's, along the way between
};

class TriggerOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

// Bullet's verdict: a point of the refreshed manifold below 0.
bool BulletOverlaps(btCollisionDispatcher& dispatcher, btCollisionObject& first,
                    btCollisionObject& second) {
    const btCollisionObjectWrapper firstWrap(nullptr, first.getCollisionShape(), &first,
                                             first.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper secondWrap(nullptr, second.getCollisionShape(), &second,
                                              second.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&firstWrap, &secondWrap, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&firstWrap, &secondWrap);
    algorithm->processCollision(&firstWrap, &secondWrap, btDispatcherInfo(), &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    bool overlaps = false;
    for (int m = 0; m < manifolds.size(); ++m) {
        for (int p = 0; p < manifolds[m]->getNumContacts(); ++p) {
            overlaps |= manifolds[m]->getContactPoint(p).getDistance() < 0;
        }
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return overlaps;
}

TEST_P(TriggerOverlapTest, GivesBulletsVerdictInEitherOrder) {
    const OverlapCase& row = GetParam();
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    SphereBoxAlgorithm::CreateFunc sphereBox;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &sphereBox);

    btBoxShape box(btVector3(1.5f, 0.5f, 0.75f));
    btSphereShape ball(0.6f);
    btSphereShape sphere(0.35f);
    btCollisionObject other;
    other.setCollisionShape(row.boxFirst ? static_cast<btCollisionShape*>(&box) : &ball);
    other.setWorldTransform(
        btTransform(btQuaternion(btVector3(1, 2, 0.5f).normalized(), 0.7f), row.origin));
    // Beyond the top face of the turned box, or beyond the ball, by `gap`.
    const btScalar reach = row.boxFirst ? 0.5f : 0.6f;
    const btVector3 up = other.getWorldTransform().getBasis() * btVector3(0.1f, 1, 0).normalized();
    const btVector3 lifted = row.boxFirst ? other.getWorldTransform().getBasis().getColumn(1) : up;
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(
        btTransform(btQuaternion::getIdentity(), row.origin + lifted * (reach + 0.35f + row.gap)));

    TriggerTouch touch;
    EXPECT_EQ(TriggerOverlaps(other, probe, touch), BulletOverlaps(dispatcher, other, probe));
    EXPECT_EQ(TriggerOverlaps(probe, other, touch), BulletOverlaps(dispatcher, probe, other));
    EXPECT_EQ(TriggerOverlaps(other, probe, touch), row.gap < 0);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, TriggerOverlapTest,
    ::testing::Values(OverlapCase{"BoxDeep", true, {0, 0, 0}, -0.2f},
                      OverlapCase{"BoxJustInside", true, {0, 0, 0}, -1e-5f},
                      OverlapCase{"BoxJustOutside", true, {0, 0, 0}, 1e-5f},
                      OverlapCase{"BoxWithinBreaking", true, {0, 0, 0}, 0.015f},
                      OverlapCase{"BoxFarAwayJustInside", true, {180, 3, -95}, -3e-4f},
                      OverlapCase{"BoxFarAwayJustOutside", true, {180, 3, -95}, 3e-4f},
                      OverlapCase{"SpheresDeep", false, {0, 0, 0}, -0.3f},
                      OverlapCase{"SpheresJustInside", false, {0, 0, 0}, -1e-5f},
                      OverlapCase{"SpheresJustOutside", false, {0, 0, 0}, 1e-5f},
                      OverlapCase{"SpheresFarAwayJustInside", false, {-140, 0, 60}, -3e-4f},
                      OverlapCase{"SpheresApart", false, {0, 0, 0}, 0.5f}),
    [](const ::testing::TestParamInfo<OverlapCase>& row) { return row.param.name; });

}  // namespace
}  // namespace kd
