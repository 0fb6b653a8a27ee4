// Projectiles: arrows and bolts flying straight, stopping at the field's edge or the ground,
// and the cannon ball that comes back on its own.

#include <gtest/gtest.h>

#include "castle/ArrowController.h"
#include "castle/CannonBallController.h"
#include "gamebase/RunLog.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "tests/game/GameWorld.h"

namespace kd::test {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

enum class Shot { EnemyArrow, DefenderArrow, Bolt, Ball };

class ProjectileTest : public ::testing::Test {
protected:
    void SetUp() override {
        spawner = &w.AddSpawner();
        aim = &w.Object("Aim", "", {0.0f, 1.0f, 0.0f});
        SceneObject& cannon = w.Object("Cannon", "", {14.0f, 1.0f, 0.0f});
        muzzle = &cannon.CreateChild("Muzzle");
        muzzle->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    }

    // Shoots from `from` along -x: enemy arrows at the castle axis, the others at `aim`.
    SceneObject& Shoot(Shot shot, Vec3 from) {
        switch (shot) {
            case Shot::EnemyArrow:
                return w.Placed("Arrow", [&] { spawner->AddEnemy2(from, nullptr); });
            case Shot::DefenderArrow:
                return w.Placed("Arrow", [&] { spawner->AddArrow(from, *aim); });
            case Shot::Bolt:
                return w.Placed("Bolt", [&] { spawner->AddArrow_2(from, *aim); });
            case Shot::Ball:
                return w.Placed("Ball", [&] { spawner->AddBall(from, *muzzle); });
        }
        throw std::logic_error("unknown shot");
    }

    // The next projectile of the same kind, to see which pool it went back to.
    SceneObject& ShootAgain(Shot shot) { return Shoot(shot, {30.0f, 1.0f, 30.0f}); }

    GameWorld w;
    SpawnManager* spawner = nullptr;
    SceneObject* aim = nullptr;
    SceneObject* muzzle = nullptr;
};

TEST_F(ProjectileTest, AnEnemyArrowFliesLevelTowardTheCastleAxis) {
    w.Start();
    w.Step();
    SceneObject& arrow = Shoot(Shot::EnemyArrow, {6.0f, 1.5f, 8.0f});
    EXPECT_FALSE(arrow.GetComponent<ArrowController>()->heroArrow);
    w.StepFor(0.5);
    ExpectNear(arrow.Position(), {3.0f, 1.5f, 4.0f}, 0.05f);  // 10 units/s along (-0.6, 0, -0.8)
    ExpectNear(arrow.Forward(), {-0.6f, 0.0f, -0.8f});
}

struct StopCase {
    const char* name;
    Shot shot;
    const char* surface;  // the tag of the wall in its way
    bool sticks;          // stays 1 s where it stopped before going back
};

class StopTest : public ProjectileTest, public ::testing::WithParamInterface<StopCase> {};

// An arrow that meets the field's edge goes back at once; at the ground, and a bolt at either,
// it stops and goes back 1 s later. Back in its own pool, it is an enemy arrow again.
TEST_P(StopTest, StopsAtTheEdgeOrTheGroundAndGoesBackToItsPool) {
    const StopCase& row = GetParam();
    SceneObject& wall = w.Object("Wall", row.surface, {5.0f, 1.0f, 0.0f});
    wall.AddComponent<BoxCollider>().size = {0.5f, 4.0f, 10.0f};
    w.Start();
    w.Step();
    SceneObject& shot = Shoot(row.shot, {10.0f, 1.0f, 0.0f});
    auto& projectile = *shot.GetComponent<ArrowController>();
    Vec3 last = shot.Position();
    for (int frame = 0; frame < 60 && shot.ActiveSelf(); ++frame) {
        w.Step();
        if (shot.Position() == last) {
            break;
        }
        last = shot.Position();
    }
    EXPECT_NEAR(last.x, 5.35f, 0.25f) << "it stops where it meets the wall";
    if (row.sticks) {
        ASSERT_TRUE(shot.ActiveSelf());
        w.StepFor(1.0 - 2.5 * kFrame);
        EXPECT_TRUE(shot.ActiveSelf());
        EXPECT_EQ(shot.Position(), last);
        w.Step(2);
    }
    EXPECT_FALSE(shot.ActiveSelf());
    EXPECT_FALSE(projectile.heroArrow);
    EXPECT_EQ(shot.Rotation(), IdentityRotation());
    EXPECT_EQ(&ShootAgain(row.shot), &shot);
}

INSTANTIATE_TEST_SUITE_P(
    Projectile, StopTest,
    ::testing::Values(StopCase{"enemy_arrow_at_border", Shot::EnemyArrow, "Border", false},
                      StopCase{"defender_arrow_at_border", Shot::DefenderArrow, "Border", false},
                      StopCase{"bolt_at_border", Shot::Bolt, "Border", true},
                      StopCase{"enemy_arrow_at_ground", Shot::EnemyArrow, "Ground", true},
                      StopCase{"defender_arrow_at_ground", Shot::DefenderArrow, "Ground", true},
                      StopCase{"bolt_at_ground", Shot::Bolt, "Ground", true}),
    CaseName<StopCase>);

struct HitCase {
    const char* name;
    Shot shot;
    bool kills;
    bool fliesOn;
};

class HitTest : public ProjectileTest, public ::testing::WithParamInterface<HitCase> {};

// What a projectile does to a soldier in its path: an enemy arrow passes, a defender's arrow
// kills and goes back, a bolt and a cannon ball kill and fly on.
TEST_P(HitTest, ASoldierInThePathDiesOnlyByTheDefenders) {
    const HitCase& row = GetParam();
    w.Start();
    w.Step();
    EnemyController& soldier = w.Soldier({9.0f, 1.0f, 0.0f});
    SceneObject& shot = Shoot(row.shot, {12.0f, 1.0f, 0.0f});
    w.StepFor(0.5);
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Soldier), row.kills ? 1 : 0);
    EXPECT_EQ(soldier.Object().GetComponent<Collider>()->IsEnabled(), !row.kills);
    EXPECT_EQ(shot.ActiveSelf(), row.fliesOn);
    if (row.fliesOn) {
        EXPECT_LT(shot.Position().x, soldier.Object().Position().x) << "past the soldier";
    }
}

INSTANTIATE_TEST_SUITE_P(Projectile, HitTest,
                         ::testing::Values(HitCase{"enemy_arrow", Shot::EnemyArrow, false, true},
                                           HitCase{"defender_arrow", Shot::DefenderArrow, true,
                                                   false},
                                           HitCase{"bolt", Shot::Bolt, true, true},
                                           HitCase{"cannon_ball", Shot::Ball, true, true}),
                         CaseName<HitCase>);

// Pushed once along the muzzle line, spinning 1000° a second, the ball is stopped 1 s after it
// was taken and back in its pool 0.1 s later, wherever it is.
TEST_F(ProjectileTest, ACannonBallIsBackInItsPoolAfterOnePointOneSeconds) {
    w.Start();
    w.Step();
    SceneObject& ball = Shoot(Shot::Ball, {12.0f, 1.0f, 0.0f});
    auto& body = *ball.GetComponent<RigidBody>();
    w.Step();
    ExpectNear(body.Velocity(), {-10.0f, 0.0f, 0.0f});  // 500 for one 0.02 s step, mass 1
    w.Step(4);
    const Quat spun = AngleAxis(-100.0f, kForward);
    EXPECT_NEAR(std::abs(glm::dot(ball.LocalRotation(), spun)), 1.0f, 1e-4f);
    w.StepFor(0.9 - 2.5 * kFrame);
    EXPECT_GT(glm::length(body.Velocity()), 9.0f);
    w.Step(2);
    EXPECT_TRUE(ball.ActiveSelf());
    EXPECT_EQ(body.Velocity(), Vec3(0.0f));
    const Vec3 stopped = ball.Position();
    w.StepFor(0.1 - 2.5 * kFrame);
    EXPECT_TRUE(ball.ActiveSelf());
    EXPECT_EQ(ball.Position(), stopped);
    w.Step(3);
    EXPECT_FALSE(ball.ActiveSelf());
    EXPECT_EQ(&ShootAgain(Shot::Ball), &ball);
}

}  // namespace
}  // namespace kd::test
