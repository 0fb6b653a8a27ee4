// The foot soldier: the march, the vacuum pull, the death, the drop roll and the re-arm.

#include <gtest/gtest.h>

#include <vector>

#include "gamebase/RunLog.h"
#include "pickups/RewardManager.h"
#include "platform/anim/Animator.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "tests/game/GameWorld.h"

namespace kd::test {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectColor(Color actual, Color expected) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "channel " << i;
    }
}

bool ColliderOn(const EnemyController& soldier) {
    return soldier.Object().GetComponent<Collider>()->IsEnabled();
}

class SoldierTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.AddSpawner();
        w.Start();
        w.Step();
    }
    GameWorld w;
};

struct MarchCase {
    const char* name;
    Vec3 from;
    double frame;
    Vec3 to;
    Vec3 facing;
};

class MarchTest : public SoldierTest, public ::testing::WithParamInterface<MarchCase> {};

// A soldier walks at its speed (2 on the template) straight at the castle axis, at its own
// height, and faces it; standing on the axis it stays put.
TEST_P(MarchTest, WalksTowardTheCastleAxisAtItsOwnHeight) {
    const MarchCase& row = GetParam();
    EnemyController& soldier = w.Soldier(row.from);
    w.Step(1, row.frame);
    const SceneObject& root = soldier.Object();
    ExpectNear(root.Position(), row.to);
    ExpectNear(root.Forward(), row.facing);
}

INSTANTIATE_TEST_SUITE_P(
    Soldier, MarchTest,
    ::testing::Values(
        MarchCase{"from_plus_x", {10.0f, 0.981f, 0.0f}, 0.05, {9.9f, 0.981f, 0.0f}, {-1, 0, 0}},
        MarchCase{"high_from_minus_z", {0.0f, 3.0f, -6.0f}, 0.1, {0.0f, 3.0f, -5.8f}, {0, 0, 1}},
        MarchCase{"diagonal", {3.0f, 0.981f, 4.0f}, 0.25, {2.7f, 0.981f, 3.6f}, {-0.6f, 0, -0.8f}},
        MarchCase{"on_the_axis", {0.0f, 0.981f, 0.0f}, 0.05, {0.0f, 0.981f, 0.0f}, {0, 0, 1}}),
    CaseName<MarchCase>);

// The turn toward the axis is kept from frame to frame on a straight march; a soldier that code
// turned away in between still faces the axis after its next frame.
TEST_F(SoldierTest, TurnedAwayByCodeFacesTheAxisAgainAtItsNextFrame) {
    EnemyController& soldier = w.Soldier({10.0f, 0.981f, 0.0f});
    w.Step(5);
    SceneObject& root = soldier.Object();
    root.SetEulerAngles({0.0f, 90.0f, 0.0f});
    w.Step(1);
    ExpectNear(root.Forward(), {-1.0f, 0.0f, 0.0f});
}

class DropTest : public SoldierTest, public ::testing::WithParamInterface<DropCase> {};

// A fallen soldier drops exactly one thing, chosen by a roll of 0 to 100; a reward hops up and
// toward the castle.
TEST_P(DropTest, DropsACoinOrOneRewardByTheRoll) {
    const DropCase& row = GetParam();
    constexpr Vec3 kAt{6.0f, 0.981f, 8.0f};
    EnemyController& soldier = w.Soldier(kAt);
    const Drop drop = DropOfDeath(w.world, soldier, row.roll);
    ASSERT_EQ(drop.type, row.rewardType);
    if (row.rewardType == 0) {
        return;
    }
    SceneObject& reward = *drop.reward;
    ExpectNear(reward.Position(), kAt);
    w.Step();
    // 300 up and 100 toward the axis, for one step of 0.02 s on a body of mass 1.
    ExpectNear(reward.GetComponent<RigidBody>()->Velocity(), {-1.2f, 6.0f, -1.6f}, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Soldier, DropTest,
                         ::testing::Values(DropCase{"roll_0", 0, 0}, DropCase{"roll_65", 65, 0},
                                           DropCase{"roll_66", 66, 0}, DropCase{"roll_80", 80, 0},
                                           DropCase{"roll_81", 81, 1}, DropCase{"roll_85", 85, 1},
                                           DropCase{"roll_86", 86, 1}, DropCase{"roll_90", 90, 1},
                                           DropCase{"roll_91", 91, 2}, DropCase{"roll_95", 95, 2},
                                           DropCase{"roll_96", 96, 3},
                                           DropCase{"roll_100", 100, 3}),
                         CaseName<DropCase>);

struct DyingCase {
    const char* name;
    float timeScale;
};

class DyingTest : public SoldierTest, public ::testing::WithParamInterface<DyingCase> {};

// A fallen soldier lies where it fell for 2 s of scaled time, then is back in its pool.
TEST_P(DyingTest, LiesTwoScaledSecondsThenGoesBackToItsPool) {
    const DyingCase& row = GetParam();
    w.world.SetTimeScale(row.timeScale);
    w.Step();
    EnemyController& soldier = w.Soldier({6.0f, 0.981f, 8.0f});
    w.Step();
    const Vec3 fell = soldier.Object().Position();
    const double realStart = w.world.RealTime();
    soldier.Death("test");
    EXPECT_FALSE(ColliderOn(soldier));
    EXPECT_FALSE(soldier._bomb->ActiveSelf());
    EXPECT_EQ(soldier._blood->ParticleCount(), 1u);
    const double frame = kFrame * row.timeScale;
    w.StepFor(2.0 - 1.5 * frame);
    EXPECT_TRUE(soldier.Object().ActiveSelf());
    EXPECT_EQ(soldier._animator->CurrentState(), "Death");
    ExpectNear(soldier.Object().Position(), fell);
    w.Step(2);
    EXPECT_FALSE(soldier.Object().ActiveSelf());
    EXPECT_NEAR(w.world.RealTime() - realStart, 2.0 / row.timeScale, 3 * kFrame);
    EXPECT_EQ(&w.Soldier({0.0f, 0.981f, 20.0f}), &soldier) << "the next soldier out";
}

INSTANTIATE_TEST_SUITE_P(Soldier, DyingTest,
                         ::testing::Values(DyingCase{"normal_speed", 1.0f},
                                           DyingCase{"slow_motion", 0.2f}),
                         CaseName<DyingCase>);

TEST_F(SoldierTest, FadesIntoTheDeathLookNoFurtherThanIt) {
    EnemyController& soldier = w.Soldier({6.0f, 0.981f, 8.0f});
    soldier.Death("test");
    w.Step(1, 1.0 / 3.0);
    ExpectColor(soldier._bodyMesh->GetColor(), w.deathMat->values.color);
}

// Taken again after dying, a soldier starts its new life fully re-armed.
TEST_F(SoldierTest, ReArmsWhenTheSpawnerHandsItOutAgain) {
    EnemyController& soldier = w.Soldier({6.0f, 0.981f, 8.0f});
    soldier.Death("test");
    w.StepFor(2.1);
    ASSERT_FALSE(soldier.Object().ActiveSelf());
    SceneObject& body = *soldier._body.Get();
    body.SetLocalPosition({0.4f, -2.0f, 1.5f});  // where the death animation left it
    body.SetLocalEulerAngles({80.0f, 30.0f, 0.0f});
    soldier.toVacuum = true;

    ASSERT_EQ(&w.Soldier({0.0f, 0.981f, 10.0f}), &soldier);
    ExpectColor(soldier._bodyMesh->GetColor(), w.liveMat->values.color);
    ExpectNear(body.LocalPosition(), soldier.bodyPos);
    ExpectNear(body.LocalEulerAngles(), soldier.bodyRot);
    EXPECT_FALSE(soldier._animator->ApplyRootMotion());
    EXPECT_TRUE(ColliderOn(soldier));
    EXPECT_TRUE(soldier._bomb->ActiveSelf());
    EXPECT_FALSE(soldier.toVacuum);
    w.Step();
    EXPECT_EQ(soldier._animator->CurrentState(), "Run");
    ExpectNear(soldier.Object().Position(), {0.0f, 0.981f, 10.0f - 2.0f * 0.02f});
}

TEST(SoldierVacuum, PullsAtFiftyTimesTheSpeedTowardTheHeroUntilItFalls) {
    GameWorld w;
    w.AddSpawner();
    HeroMovementController& hero = w.AddHero();
    w.Start();
    w.Step();
    constexpr Vec3 kFrom{10.0f, 0.981f, 0.0f};
    EnemyController& soldier = w.Soldier(kFrom);
    soldier.toVacuum = true;
    const Vec3 heroAt = hero.Object().Position();
    w.Step(1, 0.01);
    const Vec3 toHero = glm::normalize(heroAt - kFrom);
    ExpectNear(soldier.Object().Position(), kFrom + toHero * 1.0f);  // 100 units/s for 0.01 s
    ExpectNear(soldier.Object().Forward(), toHero, 1e-3f);

    soldier.Death("test");
    const Vec3 fell = soldier.Object().Position();
    w.StepFor(1.0);
    ExpectNear(soldier.Object().Position(), fell);
}

// One life, one death: the castle's volume and both of the hero's volumes meet the soldier in
// the same physics step. It dies once, drops once and goes back to its pool once.
TEST(SoldierOneDeath, ThreeContactsInOneStepKillOnce) {
    GameWorld w;
    w.AddSpawner();
    w.AddCircle(10.0f);
    w.AddGame();
    w.AddCastle();
    HeroMovementController& hero = w.AddHero();
    w.Start();
    w.Step();
    hero.Object().SetPosition({0.0f, 1.0f, -1.8f});
    EnemyController& soldier = w.Soldier({0.0f, 0.981f, -1.2f});
    const int drops = w.LiveWithTag("Coin") + w.LiveWithTag("Reward");
    w.Step();
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Soldier), 1);
    EXPECT_EQ(w.LiveWithTag("Coin") + w.LiveWithTag("Reward") - drops, 1);
    EXPECT_LE(hero._killStreak, 1);
    w.StepFor(2.1);
    ASSERT_FALSE(soldier.Object().ActiveSelf());
    EXPECT_FALSE(w.Logged("twice"));
    EnemyController& first = w.Soldier({0.0f, 0.981f, 30.0f});
    EnemyController& second = w.Soldier({0.0f, 0.981f, 40.0f});
    EXPECT_EQ(&first, &soldier);
    EXPECT_NE(&second, &soldier);
}

// Callers that reach a soldier without a contact (a shock wave, a second hit in the same step)
// find it dying and change nothing.
TEST_F(SoldierTest, ASecondDeathIsIgnored) {
    EnemyController& soldier = w.Soldier({6.0f, 0.981f, 8.0f});
    const int drops = w.LiveWithTag("Coin") + w.LiveWithTag("Reward");
    soldier.Death("test");
    soldier.Death("test");
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Soldier), 1);
    EXPECT_EQ(w.LiveWithTag("Coin") + w.LiveWithTag("Reward") - drops, 1);
    EXPECT_EQ(soldier._blood->ParticleCount(), 1u);
    w.StepFor(2.1);
    EXPECT_FALSE(w.Logged("twice"));
}

}  // namespace
}  // namespace kd::test
