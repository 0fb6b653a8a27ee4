// The direct sphere-box test against Bullet's general convex test (GJK, EPA inside), which it
// stands in for: the same signed distance, normal and surface point for every region of a box.

#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "platform/physics/SphereBoxCollision.h"

namespace kd {
namespace {

struct SphereBoxCase {
    const char* name;
    btVector3 center;  // in the box's own frame
    btScalar radius;
};

class SphereBoxTest : public ::testing::TestWithParam<SphereBoxCase> {};

// Places both shapes in the world, measures the pair both ways and compares the results. Bullet's
// detector is the reference, so a row carries no expected numbers.
TEST_P(SphereBoxTest, AgreesWithTheGeneralConvexTest) {
    const SphereBoxCase& row = GetParam();
    btBoxShape box(btVector3(2.0f, 0.5f, 1.0f));
    // The margin leaves the box's outer size alone but rounds its edges and corners by 0.04. For
    // BeyondAnEdge the centre lies 0.34 past the inner core in x and in y, so the distance is
    // 0.481 - 0.04 - 0.25 = 0.191; a sharp edge would give 0.174.
    box.setMargin(0.04f);
    btSphereShape sphere(row.radius);
    const btTransform boxPose(btQuaternion(btVector3(0, 1, 0), 0.5f), btVector3(3, -0.5f, 1));
    const btTransform spherePose(btQuaternion::getIdentity(), boxPose * row.center);

    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    // The sphere goes first and the box second: the detector reports the normal and point on its
    // second shape, which makes them comparable with the direct normal and pointOnBox.
    btGjkPairDetector gjk(&sphere, &box, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = spherePose;
    input.m_transformB = boxPose;
    btPointCollector general;
    gjk.getClosestPoints(input, general, nullptr);
    ASSERT_TRUE(general.m_hasResult);

    const SphereBoxContact direct =
        MeasureSphereBox(spherePose.getOrigin(), row.radius, box, boxPose);
    EXPECT_NEAR(direct.distance, general.m_distance, 1e-4f);
    EXPECT_NEAR(direct.normal.dot(general.m_normalOnBInWorld), 1.0f, 1e-4f);
    EXPECT_NEAR((direct.pointOnBox - general.m_pointInWorld).length(), 0.0f, 1e-3f);
}

// The last two rows put the centre inside the box: at z 0.98 it lies between the core's face at
// 0.96 and the outer face at 1.
INSTANTIATE_TEST_SUITE_P(
    Regions, SphereBoxTest,
    ::testing::Values(SphereBoxCase{"ApartAboveAFace", {0.5f, 1.3f, 0.2f}, 0.3f},
                      SphereBoxCase{"RestingOnAFace", {-1.0f, 0.79f, -0.5f}, 0.3f},
                      SphereBoxCase{"SunkIntoAFace", {1.0f, 0.6f, 0.3f}, 0.3f},
                      SphereBoxCase{"BeyondAnEdge", {2.3f, 0.8f, 0.0f}, 0.25f},
                      SphereBoxCase{"OverlappingACorner", {2.2f, -0.7f, 1.15f}, 0.4f},
                      SphereBoxCase{"CentreInTheRoundedShell", {0.0f, 0.0f, 0.98f}, 0.2f},
                      SphereBoxCase{"CentreDeepInside", {1.7f, 0.1f, -0.2f}, 0.3f}),
    [](const ::testing::TestParamInfo<SphereBoxCase>& row) { return row.param.name; });

}  // namespace
}  // namespace kd
