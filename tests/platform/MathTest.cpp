/*
 * Pins down the rotation conventions by turning the axis vectors and comparing directions, then
 * feeds in degenerate input: tiny vectors, targets with no heading and non-finite numbers. Such
 * input must give a zero vector or leave a SceneObject's transform as it was. The objects stand
 * alone, without a World.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace kd {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// The hero aims by turning A - 90 degrees about world down, A = atan2(dy, dx): his forward axis
// must then point along (dx, 0, dy).
TEST(Math, TurningAboutWorldDownByTheAimAngleFacesTheDrag) {
    const Vec2 drags[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {3, 4}, {-5, 2}, {0.5f, -7}};
    for (const Vec2 d : drags) {
        // Drag (0, 1) gives 90, so no turn, and forward stays +z; drag (1, 0) gives 0, and -90
        // about down is +90 about up, which takes forward to +x.
        const float a = glm::degrees(std::atan2(d.y, d.x));
        const Quat turn = AngleAxis(a - 90.0f, kDown);
        ExpectNear(turn * kForward, SafeNormalize(Vec3{d.x, 0.0f, d.y}));
    }
}

TEST(Math, EulerAnglesApplyAboutZThenXThenY) {
    // (90, 180, 0): pitched down a quarter turn, then turned half about up.
    const Quat q = EulerRotation({90.0f, 180.0f, 0.0f});
    // The pitch already sends forward straight down, and the yaw about up cannot move it from
    // there.
    ExpectNear(q * kForward, kDown);
    ExpectNear(q * kUp, Vec3{0.0f, 0.0f, -1.0f});
    ExpectNear(q * kRight, Vec3{-1.0f, 0.0f, 0.0f});
    // z first: a roll of 90 then a yaw of 90 sends right to up, then keeps it up.
    const Quat rollYaw = EulerRotation({0.0f, 90.0f, 90.0f});
    ExpectNear(rollYaw * kRight, kUp);
    ExpectNear(rollYaw * kForward, kRight);
}

TEST(Math, EulerAnglesRoundTrip) {
    const Vec3 poses[] = {{0, 0, 0}, {30, 45, 60}, {90, 180, 0}, {10, 350, 200}, {0, 210, 0}};
    for (const Vec3 degrees : poses) {
        const Quat q = EulerRotation(degrees);
        const Quat back = EulerRotation(EulerAngles(q));
        // A quaternion and its negative are the same rotation, hence the absolute value. Rotations
        // are compared because one rotation can have several sets of angles.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
    }
}

TEST(Math, NormalisingATinyVectorGivesZero) {
    EXPECT_EQ(SafeNormalize(Vec3{0.00001f, 0.0f, 0.0f}), Vec3{0.0f});
    EXPECT_EQ(SafeNormalize(Vec3{0.0f}), Vec3{0.0f});
    ExpectNear(SafeNormalize(Vec3{0.0f, 0.0f, 0.001f}), kForward);
}

TEST(Math, FacingAPointWithoutAUsableDirectionKeepsTheRotation) {
    SceneObject object("looker");
    object.SetLocalPosition({1.0f, 2.0f, 3.0f});
    object.SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
    const Quat before = object.Rotation();
    // The object's own position and points straight above and below it give no heading to turn to.
    for (const Vec3 point :
         {Vec3{1.0f, 2.0f, 3.0f}, Vec3{1.0f, 9.0f, 3.0f}, Vec3{1.0f, -9.0f, 3.0f}}) {
        object.LookAt(point);
        EXPECT_EQ(object.Rotation(), before);
        EXPECT_TRUE(IsFinite(object.Rotation()));
    }
    object.LookAt({1.0f, 2.0f, 10.0f});
    ExpectNear(object.Forward(), kForward);
    object.LookAt({-5.0f, 2.0f, 3.0f});
    ExpectNear(object.Forward(), -kRight);
    ExpectNear(object.Up(), kUp);
}

TEST(Math, NonFiniteWritesNeverReachATransform) {
    SceneObject object("guarded");
    object.SetLocalPosition({1.0f, 2.0f, 3.0f});
    object.SetLocalPosition({NAN, 0.0f, 0.0f});
    object.SetLocalRotation(Quat{NAN, 0.0f, 0.0f, 0.0f});
    // All zeros are finite, but no rotation can be made from them by normalising, so this write is
    // refused too.
    object.SetLocalRotation(Quat{0.0f, 0.0f, 0.0f, 0.0f});
    object.SetLocalScale({INFINITY, 1.0f, 1.0f});
    EXPECT_EQ(object.LocalPosition(), (Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(object.LocalRotation(), IdentityRotation());
    EXPECT_EQ(object.LocalScale(), Vec3{1.0f});
}

}  // namespace
}  // namespace kd
