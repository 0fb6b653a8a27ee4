// The castle: hits from enemies and enemy arrows, and its parts built one per purchase.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "castle/ArrowController.h"
#include "gamebase/RunLog.h"
#include "platform/graphics/MeshRenderer.h"
#include "tests/game/GameWorld.h"

namespace kd::test {
namespace {

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

enum class Visitor { Soldier, Troll, EnemyArrow, DefenderArrow };

struct HitCase {
    const char* name;
    Visitor visitor;
    float ring;  // the factor on the ring; 1: not a hit
    bool dies;
};

class CastleFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        spawner = &w.AddSpawner();
        circle = &w.AddCircle(10.0f);
        w.AddGame();
        castle = &w.AddCastle();
        w.Start();
        w.Step();
    }

    // Sends the visitor at the castle from +x; returns what entered.
    SceneObject& Send(Visitor visitor) {
        switch (visitor) {
            case Visitor::Soldier:
                return w.Soldier({3.0f, 0.981f, 0.0f}).Object();
            case Visitor::Troll: {
                SceneObject& troll = w.Placed("Enemy2", [&] { spawner->AddEnemy3(); });
                troll.SetPosition({1.2f, 0.981f, 0.0f});
                return troll;
            }
            case Visitor::EnemyArrow:
                return w.Placed("Arrow", [&] { spawner->AddEnemy2({6.0f, 1.0f, 0.0f}, nullptr); });
            case Visitor::DefenderArrow:
                return w.Placed("Arrow", [&] { spawner->AddArrow({6.0f, 1.0f, 0.0f}, target); });
        }
        throw std::logic_error("unknown visitor");
    }

    GameWorld w;
    SpawnManager* spawner = nullptr;
    CircleController* circle = nullptr;
    CastleManager* castle = nullptr;
    SceneObject& target = w.Object("Target", "", {-6.0f, 1.0f, 0.0f});
};

class CastleHitTest : public CastleFieldTest, public ::testing::WithParamInterface<HitCase> {};

// A soldier or a troll entering the castle: one explosion, the ring to nine tenths and red;
// the soldier dies there, the troll stays. An enemy arrow: the ring to 0.98, red, and the
// arrow back in its pool at once. A defender's arrow passes untouched.
TEST_P(CastleHitTest, TurnsWhatEntersIntoHitsOnTheRing) {
    const HitCase& row = GetParam();
    const int drops = w.LiveWithTag("Coin") + w.LiveWithTag("Reward");
    SceneObject& visitor = Send(row.visitor);
    const ParticleSystem& explosion = *castle->_explosionPart;
    const SceneObject& ring = circle->Object();
    float before = ring.LocalScale().x;
    for (int frame = 0; frame < 100 && explosion.ParticleCount() == 0; ++frame) {
        before = ring.LocalScale().x;
        w.Step();
    }
    const bool hit = row.ring != 1.0f;
    ASSERT_EQ(explosion.ParticleCount(), hit ? 1u : 0u);
    EXPECT_EQ(circle->mesh->GetColor() == kRed, hit);
    if (row.visitor == Visitor::EnemyArrow) {
        EXPECT_FALSE(visitor.ActiveSelf()) << "back in the arrow pool at once";
        EXPECT_EQ(&Send(Visitor::EnemyArrow), &visitor);
    }
    w.StepFor(0.25);
    EXPECT_NEAR(ring.LocalScale().x, before * row.ring, hit ? 0.04f : 0.3f);
    EXPECT_EQ(explosion.ParticleCount(), hit ? 1u : 0u) << "one hit per visitor";
    EXPECT_EQ(RunLog::KilledCount(EnemyKind::Soldier), row.dies ? 1 : 0);
    EXPECT_EQ(w.LiveWithTag("Coin") + w.LiveWithTag("Reward") - drops, row.dies ? 1 : 0);
    if (row.visitor == Visitor::Troll || row.visitor == Visitor::DefenderArrow) {
        EXPECT_TRUE(visitor.ActiveSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Castle, CastleHitTest,
    ::testing::Values(HitCase{"soldier", Visitor::Soldier, 0.9f, true},
                      HitCase{"troll", Visitor::Troll, 0.9f, false},
                      HitCase{"enemy_arrow", Visitor::EnemyArrow, 0.98f, false},
                      HitCase{"defender_arrow", Visitor::DefenderArrow, 1.0f, false}),
    CaseName<HitCase>);

// An arrow the castle took back flies for whoever shoots it next.
TEST_F(CastleFieldTest, AnArrowTakenBackFliesForWhoeverShootsItNext) {
    SceneObject& arrow = Send(Visitor::EnemyArrow);
    w.StepFor(0.6);
    ASSERT_FALSE(arrow.ActiveSelf());
    ASSERT_EQ(&Send(Visitor::DefenderArrow), &arrow);
    EXPECT_TRUE(arrow.GetComponent<ArrowController>()->heroArrow);
    w.StepFor(1.5);  // through the castle, untouched, and on
    ASSERT_TRUE(arrow.ActiveSelf());
    arrow.GetComponent<ArrowController>()->Crash();
    ASSERT_EQ(&Send(Visitor::EnemyArrow), &arrow);
    EXPECT_FALSE(arrow.GetComponent<ArrowController>()->heroArrow);
}

class CastleTest : public ::testing::Test {
protected:
    void Begin(int storedParts) {
        w.prefs.SetInt("money", 1000);
        w.prefs.SetInt("partValue", storedParts);
        Levels levels;
        levels.cLimits = {2};
        levels.wLimits = {1};
        game = &w.AddGame(levels);
        castle = &w.AddCastle(3);
        w.Start();
        w.Step();
    }
    SceneObject& Part(int i) const { return *castle->Parts[static_cast<std::size_t>(i)].Get(); }
    SceneObject& Base() const { return *castle->Object().FindChild("Base"); }

    GameWorld w;
    GameManager* game = nullptr;
    CastleManager* castle = nullptr;
};

// With three parts and a level limit of 2: parts come in order, each hiding the last, each
// charged at the price shown; the second sets maxUpgrade; with all built nothing more is built
// or charged.
TEST_F(CastleTest, BuildsPartsInOrderAndReachesTheLevelLimit) {
    Begin(0);
    const int prices[] = {15, 25, 35};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "purchase " << i);
        const int money = game->money;
        castle->UpgradeCastle();
        EXPECT_EQ(castle->_partValue, i + 1);
        EXPECT_TRUE(Part(i).ActiveSelf());
        EXPECT_FALSE((i == 0 ? Base() : Part(i - 1)).ActiveSelf());
        EXPECT_EQ(game->money, money - prices[i]);
        EXPECT_EQ(castle->_partParticle->ParticleCount(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(castle->maxUpgrade, i >= 1);
    }
    const int money = game->money;
    castle->UpgradeCastle();
    EXPECT_EQ(castle->_partValue, 3);
    EXPECT_EQ(game->money, money);
    EXPECT_EQ(castle->_partParticle->ParticleCount(), 3u);
    EXPECT_TRUE(castle->maxUpgrade);
}

TEST_F(CastleTest, ANewPartSwellsToDoubleSizeAndSettles) {
    Begin(0);
    castle->UpgradeCastle();
    float largest = 0.0f;
    const double built = w.world.Time();
    while (w.world.Time() < built + 0.2) {
        w.Step();
        largest = std::max(largest, Part(0).LocalScale().x);
    }
    EXPECT_NEAR(largest, 2.0f, 0.02f);
    w.StepFor(0.1 + kFrame);
    EXPECT_NEAR(Part(0).LocalScale().x, 1.0f, 1e-4f);
}

// Loading a stored level of 2 shows parts 0 and 1 at once, part 1 having hidden part 0, with
// no swell and no effect; the limit is not reported until a purchase is tried.
TEST_F(CastleTest, LoadShowsTheStoredPartsWithoutEffects) {
    Begin(2);
    EXPECT_EQ(castle->_partValue, 2);
    EXPECT_FALSE(Base().ActiveSelf());
    EXPECT_FALSE(Part(0).ActiveSelf());
    EXPECT_TRUE(Part(1).ActiveSelf());
    EXPECT_FALSE(Part(2).ActiveSelf());
    EXPECT_EQ(Part(0).LocalScale(), Vec3(1.0f));
    EXPECT_EQ(Part(1).LocalScale(), Vec3(1.0f));
    EXPECT_EQ(castle->_partParticle->ParticleCount(), 0u);
    EXPECT_EQ(w.world.Tweens().Count(), 0u);
    EXPECT_FALSE(castle->maxUpgrade);
}

}  // namespace
}  // namespace kd::test
