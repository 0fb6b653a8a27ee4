// The attack circle: the level's life gauge.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/MeshRenderer.h"
#include "tests/game/GameWorld.h"

namespace kd::test {
namespace {

constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

struct IdleCase {
    const char* name;
    // A start of 6 leaves a margin of 1 above 5, so that ring lasts 10 s.
    float start;
    // Seconds handed to each world step, before the time scale is applied.
    double frame;
    bool won;  // the level was won at once: time scale 0.1 from then on
};

class IdleCircleTest : public ::testing::TestWithParam<IdleCase> {};

// Without enemies a ring of starting x scale S is lost after 10 × (S − 5) s of scaled time,
// unless the level was won first: a won level stays won, however long its win screen waits.
TEST_P(IdleCircleTest, IsLostAfterTenTimesItsMarginOfScaledTime) {
    const IdleCase& row = GetParam();
    GameWorld w;
    w.AddCircle(row.start);
    GameManager& game = w.AddGame();
    w.Start();
    w.Step(1, row.frame);
    if (row.won) {
        game.Raise(game.Win, "Win");
    }
    const double expected = 10.0 * (row.start - 5.0);
    while (!game.Lost && w.world.Time() < expected + 10.0) {
        w.Step(1, row.frame);
    }
    EXPECT_FLOAT_EQ(w.world.TimeScale(), 0.1f);
    if (row.won) {
        EXPECT_FALSE(game.Lost);
        EXPECT_FALSE(game._loseGameTab->ActiveSelf());
        EXPECT_TRUE(game._tapNext->ActiveSelf());
        return;
    }
    ASSERT_TRUE(game.Lost);
    const double lastFrame = row.frame * w.world.TimeScale();
    EXPECT_GT(w.world.Time(), expected);
    EXPECT_LE(w.world.Time(), expected + 2.0 * std::max(row.frame, lastFrame) + 1e-6);
    EXPECT_TRUE(game._loseGameTab->ActiveSelf());
    EXPECT_FALSE(game._tapNext->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Circle, IdleCircleTest,
                         ::testing::Values(IdleCase{"s6_at_50fps", 6.0f, 0.02, false},
                                           IdleCase{"s5_5_at_60fps", 5.5f, 1.0 / 60.0, false},
                                           IdleCase{"s8_at_10fps", 8.0f, 0.1, false},
                                           IdleCase{"after_a_win", 5.2f, 0.02, true}),
                         CaseName<IdleCase>);

struct ScalingCase {
    const char* name;
    double idleSeconds;  // the ring shrinks this long first
    float value;
    Color color;
};

class ScalingTest : public ::testing::TestWithParam<ScalingCase> {};

// Scaling multiplies the size at the moment of the call in 0.2 s, never past the starting size,
// and flashes the colour for 0.2 s.
TEST_P(ScalingTest, ScalesTheSizeNowWithinTheStartingSizeAndFlashes) {
    const ScalingCase& row = GetParam();
    constexpr float kStart = 10.0f;
    GameWorld w;
    CircleController& circle = w.AddCircle(kStart);
    w.AddGame();
    w.Start();
    w.Step();
    // At the 0.1 a second that the idle test implies, 20 s take the ring from 10 to about 8, and 8
    // × 1.2 = 9.6 fits; 5 s leave about 9.5, and 11.4 is cut to 10. Zero seconds run no frame.
    w.StepFor(row.idleSeconds);
    SceneObject& ring = circle.Object();
    const Vec3 before = ring.LocalScale();
    circle.Scaling(row.value, row.color);
    // One frame lets the flash show. With the 0.2 s below, 0.22 s pass in all, so scaling and
    // flash are both over when the results are read.
    w.Step();
    EXPECT_EQ(circle.mesh->GetColor(), row.color);
    w.StepFor(0.2);
    const float expectedX = std::min(before.x * row.value, kStart);
    const float expectedZ = std::min(before.z * row.value, kStart);
    EXPECT_NEAR(ring.LocalScale().x, expectedX, 0.01f);
    EXPECT_NEAR(ring.LocalScale().z, expectedZ, 0.01f);
    // Compared exactly, because neither shrinking nor scaling may touch the height.
    EXPECT_EQ(ring.LocalScale().y, 1.0f);
    EXPECT_EQ(circle.mesh->GetColor(), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Circle, ScalingTest,
                         ::testing::Values(ScalingCase{"hit_at_start_size_does_not_grow", 0.0, 1.2f,
                                                       kGreen},
                                           ScalingCase{"hit_grows_by_a_fifth", 20.0, 1.2f, kGreen},
                                           ScalingCase{"growth_capped_at_start", 5.0, 1.2f, kGreen},
                                           ScalingCase{"enemy_at_castle", 0.0, 0.9f, kRed},
                                           ScalingCase{"enemy_arrow", 3.0, 0.98f, kRed}),
                         CaseName<ScalingCase>);

}  // namespace
}  // namespace kd::test
