// A trigger pair's kept verdict: it stands while neither object's update revision moves, and is
// judged again when one does, or at every call when a side is a dynamic body. The objects are
// moved here behind Bullet's back (their transform written in place, which leaves the revision
// alone) to tell a kept verdict from a fresh one.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include "platform/physics/PairFilter.h"
#include "platform/physics/TriggerVerdict.h"

namespace kd {
namespace {

struct VerdictCase {
    const char* name;
    bool boxVolume;    // a box volume, or a sphere
    bool dynamic;      // the probe is marked a dynamic body
    bool withSetter;   // the probe is moved through setWorldTransform
    bool judgedAgain;  // the verdict follows the move
};

class TriggerVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(TriggerVerdictTest, FollowsAMoveOnlyWhenTheRevisionOrTheKindSaysSo) {
    const VerdictCase& row = GetParam();
    btBoxShape box(btVector3(1.0f, 1.0f, 1.0f));
    btSphereShape ball(1.0f);
    btSphereShape sphere(0.25f);
    btCollisionObject volume;
    volume.setCollisionShape(row.boxVolume ? static_cast<btCollisionShape*>(&box) : &ball);
    volume.setUserIndex3(kTriggerFlag);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setUserIndex3(row.dynamic ? kDynamicFlag : 0);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0, 0)));

    TriggerVerdict verdict;
    const TriggerTouch* inside = verdict.Judge(volume, probe);
    ASSERT_NE(inside, nullptr);
    EXPECT_LT(inside->distance, 0);
    EXPECT_EQ(verdict.Judge(volume, probe), inside);

    const btTransform away(btQuaternion::getIdentity(), btVector3(5, 0, 0));
    if (row.withSetter) {
        probe.setWorldTransform(away);
    } else {
        probe.getWorldTransform() = away;
    }
    EXPECT_EQ(verdict.Judge(volume, probe) == nullptr, row.judgedAgain);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, TriggerVerdictTest,
    ::testing::Values(VerdictCase{"BoxStillRevision", true, false, false, false},
                      VerdictCase{"BoxMovedBySetter", true, false, true, true},
                      VerdictCase{"BoxDynamicProbe", true, true, false, true},
                      VerdictCase{"SpheresStillRevision", false, false, false, false},
                      VerdictCase{"SpheresMovedBySetter", false, false, true, true},
                      VerdictCase{"SpheresDynamicProbe", false, true, false, true}),
    [](const ::testing::TestParamInfo<VerdictCase>& row) { return row.param.name; });

TEST(TriggerVerdict, SurfaceSetToTheSameBitsLeavesTheRevision) {
    btCollisionObject object;
    SetSurface(object, 0.5f, 0.0f);
    const int revision = object.getUpdateRevisionInternal();
    SetSurface(object, 0.5f, 0.0f);
    EXPECT_EQ(object.getUpdateRevisionInternal(), revision);
    SetSurface(object, 0.5f, -0.0f);
    EXPECT_NE(object.getUpdateRevisionInternal(), revision);
    EXPECT_EQ(object.getFriction(), 0.5f);
}

}  // namespace
}  // namespace kd
