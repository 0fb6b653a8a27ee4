// The troll: king rolls, health and its bar, hits from the hero and the defenders, the contact
// pause, the strikes at the castle, one death per life and the way back to its pool.

#include <gtest/gtest.h>

#include <vector>

#include "castle/ArrowController.h"
#include "gamebase/RunLog.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/FilledImage.h"
#include "tests/game/GameWorld.h"

namespace kd::test {
namespace {

constexpr Vec3 kField{6.0f, 0.981f, 8.0f};

bool ColliderOn(const EnemyTrollController& troll) {
    return troll.Object().GetComponent<Collider>()->IsEnabled();
}

int Drops(const GameWorld& w) {
    return w.LiveWithTag("Coin") + w.LiveWithTag("Reward");
}

// A field with a spawner, a ring, a game, a castle at the origin and a hero far from it all,
// whose streak lasts as long as a test needs it.
class TrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        spawner = &w.AddSpawner();
        w.AddCircle(17.0f);
        w.AddGame();
        castle = &w.AddCastle();
        hero = &w.AddHero();
        hero->_streakTimeLimit = 1000.0f;
        w.Start();
        w.Step();
        hero->Object().SetPosition(kHeroAway);
    }

    // A troll standing still where it is put.
    EnemyTrollController& StandingTroll(Vec3 at) {
        EnemyTrollController& troll = w.Troll(at);
        troll._speed = 0.0f;
        troll.Object().SetActive(false);
        troll.Object().SetActive(true);
        return troll;
    }

    // Gives the troll a new life with `roll` as its king roll, at level index `level`.
    void Rearm(EnemyTrollController& troll, int level, int roll) {
        w.prefs.SetInt("LevelValue", level);
        troll.Object().SetActive(false);
        w.world.Rng().Seed(SeedForRoll(roll, 10));
        troll.Object().SetActive(true);
    }

    void HitWithStreak(EnemyTrollController& troll, int streak) {
        hero->_killStreak = streak;
        troll.Damage("test");
    }

    std::size_t CastleHits() const { return castle->_explosionPart->ParticleCount(); }

    // The hero brought onto the troll: his volume meets it at the next physics step.
    void Touch(const EnemyTrollController& troll) {
        hero->Object().SetPosition(troll.Object().Position() + Vec3{0.0f, 0.0f, -0.5f});
        hero->rb->SetVelocity(Vec3{0.0f});
    }
    void Leave() { hero->Object().SetPosition(kHeroAway); }

    static constexpr Vec3 kHeroAway{0.0f, 1.0f, -40.0f};
    GameWorld w;
    SpawnManager* spawner = nullptr;
    CastleManager* castle = nullptr;
    HeroMovementController* hero = nullptr;
};

struct KingCase {
    const char* name;
    int level;
    int roll;
    bool king;
    int lastRoll;  // `_kingTrollVar` after the activation, which began at 9
};

class KingTest : public TrollTest, public ::testing::WithParamInterface<KingCase> {};

// Below level index 4 no roll is drawn; from 4 on a roll of 8 or 9 makes a king, with a crown,
// a sword and twice the health.
TEST_P(KingTest, KingByTheRollFromLevelIndexFour) {
    const KingCase& row = GetParam();
    EnemyTrollController& troll = w.Troll(kField);
    troll._kingTrollVar = 9;
    Rearm(troll, row.level, row.roll);
    EXPECT_EQ(troll._kingTroll, row.king);
    EXPECT_EQ(troll._kingTrollVar, row.lastRoll);
    EXPECT_EQ(troll.healt, row.king ? 10 : 5);
    EXPECT_EQ(troll.crown->ActiveSelf(), row.king);
    EXPECT_EQ(troll.sword->ActiveSelf(), row.king);
    w.Step();
    EXPECT_FLOAT_EQ(troll._healtBar->fill, 0.5f) << "either kind fills half the bar at first";
}

INSTANTIATE_TEST_SUITE_P(Troll, KingTest,
                         ::testing::Values(KingCase{"level_3_roll_8", 3, 8, false, 9},
                                           KingCase{"level_4_roll_7", 4, 7, false, 7},
                                           KingCase{"level_4_roll_8", 4, 8, true, 8},
                                           KingCase{"level_5_roll_9", 5, 9, true, 9}),
                         CaseName<KingCase>);

struct HealthCase {
    const char* name;
    bool king;
    int streak;
    std::vector<float> fills;  // the bar after each hit that the troll survives
};

class HealthTest : public TrollTest, public ::testing::WithParamInterface<HealthCase> {};

// Each hit takes the integer part of half the streak, plus 1; the hit that kills is the one that
// finds the health below 2, and the bar, empty below 0, shows what is left.
TEST_P(HealthTest, DiesOnTheHitThatFindsTheHealthBelowTwo) {
    const HealthCase& row = GetParam();
    EnemyTrollController& troll = StandingTroll(kField);
    Rearm(troll, 4, row.king ? 9 : 0);
    for (const float fill : row.fills) {
        HitWithStreak(troll, row.streak);
        w.Step();
        ASSERT_EQ(RunLog::KilledCount(EnemyKind::Troll), 0);
        EXPECT_NEAR(troll._healtBar->ShownFill(), fill, 1e-6f);
    }
    HitWithStreak(troll, row.streak);
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Troll), 1);
    EXPECT_FALSE(troll._healtCanvas->ActiveSelf());
    EXPECT_EQ(troll._blood->ParticleCount(), row.fills.size() + 2) << "every hit, and the death";
    w.Step();
    EXPECT_EQ(troll._animator->CurrentState(), "Death");
    EXPECT_EQ(troll._healtBar->fill, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Troll, HealthTest,
    ::testing::Values(HealthCase{"troll_streak_0", false, 0, {0.4f, 0.3f, 0.2f, 0.1f}},
                      HealthCase{"troll_streak_1", false, 1, {0.4f, 0.3f, 0.2f, 0.1f}},
                      HealthCase{"king_streak_0",
                                 true,
                                 0,
                                 {0.45f, 0.4f, 0.35f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.05f}},
                      HealthCase{"troll_streak_5", false, 5, {0.2f, 0.0f}},
                      HealthCase{"king_streak_5", true, 5, {0.35f, 0.2f, 0.05f}}),
    CaseName<HealthCase>);

// A troll that survives a hit flinches; one that is not at the castle walks on after it.
TEST_F(TrollTest, AHitWhileAttackingFlinchesWithoutWalkingOn) {
    EnemyTrollController& marching = StandingTroll(kField);
    w.Step();
    marching.Damage("test");
    EXPECT_TRUE(marching._animator->IsTriggerSet("Damage"));
    EXPECT_TRUE(marching._animator->IsTriggerSet("Walk"));

    EnemyTrollController& attacking = StandingTroll({1.2f, 0.981f, 0.0f});
    w.Step(3);
    ASSERT_TRUE(attacking._attacking);
    attacking.Damage("test");
    EXPECT_TRUE(attacking._animator->IsTriggerSet("Damage"));
    EXPECT_FALSE(attacking._animator->IsTriggerSet("Walk"));
}

class TrollDropTest : public TrollTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(TrollDropTest, DropsByTheTrollsOwnTable) {
    EXPECT_EQ(DropOfDeath(w.world, w.Troll(kField), GetParam().roll).type, GetParam().rewardType);
}

INSTANTIATE_TEST_SUITE_P(Troll, TrollDropTest,
                         ::testing::Values(DropCase{"roll_0", 0, 0}, DropCase{"roll_30", 30, 0},
                                           DropCase{"roll_31", 31, 1}, DropCase{"roll_60", 60, 1},
                                           DropCase{"roll_61", 61, 2}, DropCase{"roll_80", 80, 2},
                                           DropCase{"roll_81", 81, 3},
                                           DropCase{"roll_100", 100, 3}),
                         CaseName<DropCase>);

// At the castle the troll stops and the castle takes a hit at once; the troll's strikes follow
// 2 s after the arrival and every 2.2 s after that.
TEST_F(TrollTest, StrikesTheCastleTwoSecondsAfterArrivingThenEveryTwoPointTwo) {
    EnemyTrollController& troll = w.Troll({2.4f, 0.981f, 0.0f});
    while (!troll._attacking) {
        w.Step();
    }
    const Vec3 stopped = troll.Object().Position();
    EXPECT_EQ(CastleHits(), 1u);
    struct Mark {
        double at;  // seconds after the arrival
        std::size_t hits;
    };
    double elapsed = 0.0;
    for (const Mark mark : {Mark{1.95, 1}, Mark{2.05, 2}, Mark{4.15, 2}, Mark{4.25, 3},
                            Mark{6.35, 3}, Mark{6.45, 4}}) {
        w.StepFor(mark.at - elapsed);
        elapsed = mark.at;
        EXPECT_EQ(CastleHits(), mark.hits) << mark.at << " s after the arrival";
    }
    EXPECT_EQ(troll.Object().Position(), stopped);
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Troll), 0) << "the castle does not kill a troll";
}

// The hero touching a troll twice within 1 s deals one hit, and a defender's projectile reaching
// it in that second has no effect; after the second it is hit again.
TEST_F(TrollTest, OnePassOfTheHeroIsOneHit) {
    EnemyTrollController& troll = StandingTroll(kField);
    Touch(troll);
    w.Step(2);
    EXPECT_EQ(troll.healt, 4);
    EXPECT_FALSE(ColliderOn(troll));
    Leave();
    w.Step(5);
    Touch(troll);
    spawner->AddArrow_2(troll.Object().Position() + Vec3{0.0f, 0.0f, 0.3f}, troll.Object());
    w.Step(5);
    EXPECT_EQ(troll.healt, 4);
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Troll), 0) << "the bolt passed through";
    Leave();
    w.StepFor(1.0);
    EXPECT_TRUE(ColliderOn(troll));
    Touch(troll);
    w.Step(2);
    EXPECT_EQ(troll.healt, 3) << "the second hit, at a streak of 1, takes one point";
    EXPECT_EQ(hero->_killStreak, 2);
}

struct ShotCase {
    const char* name;
    const char* tag;
    int healthLeft;  // -1: killed
};

class ShotTest : public TrollTest, public ::testing::WithParamInterface<ShotCase> {};

// A defender's bolt or a cannon ball kills a troll of any health at once; a defender's arrow is
// one hit, sized by the hero's streak (3 here: 2 points), and is stopped there.
TEST_P(ShotTest, DefendersShotsHitOrKill) {
    const ShotCase& row = GetParam();
    EnemyTrollController& troll = StandingTroll(kField);
    Rearm(troll, 4, 9);
    hero->_killStreak = 3;
    SceneObject& shot = w.Object("Shot", row.tag, troll.Object().Position());
    shot.AddComponent<SphereCollider>().isTrigger = true;
    shot.AddComponent<ArrowController>().heroArrow = true;
    w.Start();
    w.Step(2);
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Troll), row.healthLeft < 0 ? 1 : 0);
    if (row.healthLeft >= 0) {
        EXPECT_EQ(troll.healt, row.healthLeft);
    }
}

INSTANTIATE_TEST_SUITE_P(Troll, ShotTest,
                         ::testing::Values(ShotCase{"arrow", "Arrow", 8},
                                           ShotCase{"bolt", "Bolt", -1},
                                           ShotCase{"ball", "Ball", -1}),
                         CaseName<ShotCase>);

// One life, one death: a troll that falls within the second its contact pause lasts is never
// touchable again in its last seconds (the pause's end would switch its collider back on), and
// two hits with the killing one in the same step start one death.
TEST_F(TrollTest, AFallenTrollIsTouchedAndKilledNoMore) {
    EnemyTrollController& troll = StandingTroll(kField);
    const int drops = Drops(w);
    Touch(troll);
    w.Step(2);
    ASSERT_EQ(troll.healt, 4);
    troll.healt = 1;
    troll.Damage("test");
    troll.Damage("test");
    troll.Death("test");
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Troll), 1);
    EXPECT_EQ(Drops(w) - drops, 1);
    EXPECT_EQ(troll._blood->ParticleCount(), 3u) << "the hero's hit, the killing hit, the death";
    w.StepFor(2.5);  // the hero still stands on the fallen troll
    EXPECT_FALSE(ColliderOn(troll));
    EXPECT_EQ(hero->_killStreak, 1);
    w.StepFor(1.0);
    EXPECT_FALSE(troll.Object().ActiveSelf());
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Troll), 1);
    EXPECT_EQ(&w.Troll(kField), &troll);
    EXPECT_NE(&w.Troll(kField), &troll) << "given back once, so handed out once";
}

// A fallen troll strikes the castle no more.
TEST_F(TrollTest, AFallenTrollStrikesNoMore) {
    EnemyTrollController& troll = StandingTroll({1.2f, 0.981f, 0.0f});
    w.StepFor(1.0);
    ASSERT_TRUE(troll._attacking);
    ASSERT_EQ(CastleHits(), 1u);
    troll.Death("test");
    EXPECT_FALSE(troll._attacking);
    w.StepFor(2.9);
    EXPECT_EQ(CastleHits(), 1u);
}

// The hero touching a troll at the castle switches its collider off for a second and then on
// again inside the castle's volume: that is no new arrival, so the castle takes no extra hit and
// the strikes keep their beat.
TEST_F(TrollTest, ATouchAtTheCastleIsNoNewArrival) {
    EnemyTrollController& troll = StandingTroll({1.2f, 0.981f, 0.0f});
    w.Step(2);
    ASSERT_TRUE(troll._attacking);
    Touch(troll);
    w.Step(2);
    Leave();
    ASSERT_EQ(troll.healt, 4);
    w.StepFor(1.8);  // the collider is back on
    EXPECT_TRUE(ColliderOn(troll));
    EXPECT_EQ(CastleHits(), 1u);
    w.StepFor(0.2);
    EXPECT_EQ(CastleHits(), 2u);
    w.StepFor(2.2);
    EXPECT_EQ(CastleHits(), 3u);
}

// A troll is back in its pool 3 s of scaled time after its death, and each troll wave that
// hands it out again rolls anew whether it is a king: one pooled troll comes back as both, each
// time whole again and dressed and armed as what it now is.
TEST_F(TrollTest, BackInItsPoolThreeSecondsAfterDeathAndOutAgainByANewRoll) {
    w.prefs.SetInt("LevelValue", 4);
    EnemyTrollController& troll = w.Troll(kField);
    troll.Death("test");
    w.StepFor(3.0 - 1.5 * kFrame);
    EXPECT_TRUE(troll.Object().ActiveSelf());
    w.Step(2);
    EXPECT_FALSE(troll.Object().ActiveSelf());
    bool cameAsKing = false;
    bool cameAsTroll = false;
    for (int life = 0; life < 40 && !(cameAsKing && cameAsTroll); ++life) {
        SCOPED_TRACE(life);
        ASSERT_EQ(&w.Troll(kField), &troll);
        const bool king = troll.crown->ActiveSelf();
        EXPECT_EQ(troll.sword->ActiveSelf(), king);
        EXPECT_EQ(troll.healt, king ? 10 : 5);
        EXPECT_TRUE(ColliderOn(troll));
        EXPECT_TRUE(troll._healtCanvas->ActiveSelf());
        EXPECT_EQ(troll._animator->animationSet, "TrollLive");
        (king ? cameAsKing : cameAsTroll) = true;
        troll.Death("test");
        w.StepFor(3.1);
    }
    EXPECT_TRUE(cameAsKing);
    EXPECT_TRUE(cameAsTroll);
}

}  // namespace
}  // namespace kd::test
