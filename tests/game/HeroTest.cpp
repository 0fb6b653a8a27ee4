// The hero: aiming and the throw, the input lock, the camera, hits, the streak and its slow
// motion, and the turn at the field's edge.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledImage.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"
#include "tests/game/GameWorld.h"

namespace kd::test {
namespace {

constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectRotation(Quat actual, Vec3 eulerDegrees) {
    EXPECT_NEAR(std::abs(glm::dot(actual, EulerRotation(eulerDegrees))), 1.0f, 1e-5f);
}

bool IsFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

class HeroTest : public ::testing::Test {
protected:
    void Begin(int storedWeapon = 0) {
        w.world.SetScreenSize(
            {2000.0f, 2000.0f});  // the pointer is held on it: room for long drags
        w.prefs.SetInt("weaponValue", storedWeapon);
        w.AddSpawner();
        w.AddCircle(10.0f);
        game = &w.AddGame();
        hero = &w.AddHero();
        w.Start();
        w.Step();
    }

    void Press(Vec2 at) {
        w.world.Input().Press(at);
        w.Step();
    }
    void MoveTo(Vec2 at) {
        w.world.Input().Move(at);
        w.Step();
    }
    void Release(Vec2 at) {
        w.world.Input().Release(at);
        w.Step();
    }
    // A whole drag; the throw's force acts in the physics step of the frame after the release.
    void Throw(Vec2 from, Vec2 to) {
        Press(from);
        Release(to);
        w.Step();
    }

    RigidBody& Body() const { return *hero->rb; }
    SceneObject& Image() const { return *hero->_swordImage.Get(); }
    SceneObject& Model() const { return hero->_currentChar->Child(0); }

    // A soldier standing in the hero, so that the next physics step is a hit.
    void HitOnce() {
        w.Soldier(hero->Object().Position() - Vec3{0.0f, 0.02f, 0.0f});
        w.Step();
    }

    GameWorld w;
    GameManager* game = nullptr;
    HeroMovementController* hero = nullptr;
};

struct AimCase {
    const char* name;
    Vec2 drag;  // from the press to where the finger is held
    bool moving;
    float length;
    Vec3 facing;
};

class AimTest : public HeroTest, public ::testing::WithParamInterface<AimCase> {};

// While the finger is down the aim image stretches with the drag (0 on the press frame, 2 at
// 250 px) and the hero faces from the finger back to the press point, also while too fast to
// be thrown, when the image stays hidden.
TEST_P(AimTest, StretchesTheImageAndTurnsTheHeroWhileHeld) {
    const AimCase& row = GetParam();
    Begin();
    if (row.moving) {
        Body().SetVelocity({1.5f, 0.0f, 0.0f});
        w.Step();
    }
    Image().SetActive(false);  // hidden by the last throw
    const Vec2 press{600.0f, 300.0f};
    Press(press);
    EXPECT_EQ(Image().ActiveSelf(), !row.moving);
    if (!row.moving) {
        EXPECT_EQ(Image().LocalScale().y, 0.0f);
    }
    MoveTo(press + row.drag);
    EXPECT_EQ(Image().ActiveSelf(), !row.moving);
    if (!row.moving) {
        EXPECT_NEAR(Image().LocalScale().y, row.length, 1e-5f);
    }
    ExpectNear(hero->Object().Forward(), row.facing);
}

INSTANTIATE_TEST_SUITE_P(
    Hero, AimTest,
    ::testing::Values(AimCase{"short_drag_down", {0.0f, -100.0f}, false, 0.8f, {0, 0, 1}},
                      AimCase{"drag_of_250", {150.0f, 200.0f}, false, 2.0f, {-0.6f, 0, -0.8f}},
                      AimCase{"long_drag_left", {-400.0f, 0.0f}, false, 2.0f, {1, 0, 0}},
                      AimCase{"while_moving", {0.0f, 100.0f}, true, 0.0f, {0, 0, -1}}),
    CaseName<AimCase>);

struct ThrowCase {
    const char* name;
    Vec2 drag;
    bool reverse;
    int storedWeapon;
    Vec3 velocity;  // after the throw: force × 0.02 s on a mass of 1, speed 1
};

class ThrowTest : public HeroTest, public ::testing::WithParamInterface<ThrowCase> {};

// The release throws the hero with 2 × the drag (at most 1000) × speed × weapon power, along
// the drag, or against it in reverse control.
TEST_P(ThrowTest, ThrowsAlongTheDragWithTheWeaponsPower) {
    const ThrowCase& row = GetParam();
    Begin(row.storedWeapon);
    if (row.reverse) {
        hero->ReverseControlOn();
    }
    Throw({100.0f, 100.0f}, Vec2{100.0f, 100.0f} + row.drag);
    ExpectNear(Body().Velocity(), row.velocity);
    EXPECT_FALSE(Image().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Hero, ThrowTest,
    ::testing::Values(ThrowCase{"drag_right", {300.0f, 0.0f}, false, 0, {12, 0, 0}},
                      ThrowCase{"drag_up_500", {0.0f, 500.0f}, false, 0, {0, 0, 20}},
                      ThrowCase{"drag_up_800_is_capped", {0.0f, 800.0f}, false, 0, {0, 0, 20}},
                      ThrowCase{"long_diagonal_capped", {600.0f, 800.0f}, false, 0, {12, 0, 16}},
                      ThrowCase{"reverse_control", {300.0f, 0.0f}, true, 0, {-12, 0, 0}},
                      ThrowCase{"third_weapon", {300.0f, 0.0f}, false, 2, {24, 0, 0}}),
    CaseName<ThrowCase>);

struct MovingCase {
    const char* name;
    Vec3 velocity;
    bool thrown;
};

class MovingReleaseTest : public HeroTest, public ::testing::WithParamInterface<MovingCase> {};

// A release while the hero's squared speed is 2 or more does nothing: no throw, and the aim
// image stays as it was.
TEST_P(MovingReleaseTest, IsIgnoredAtASquaredSpeedOfTwo) {
    const MovingCase& row = GetParam();
    Begin();
    Body().SetVelocity(row.velocity);
    Image().SetActive(true);
    w.Step();
    Throw({100.0f, 100.0f}, {100.0f, 300.0f});
    const Vec3 push = row.thrown ? Vec3{0.0f, 0.0f, 8.0f} : Vec3{0.0f};
    ExpectNear(Body().Velocity(), row.velocity + push);
    EXPECT_EQ(Image().ActiveSelf(), !row.thrown);
}

INSTANTIATE_TEST_SUITE_P(Hero, MovingReleaseTest,
                         ::testing::Values(MovingCase{"below_two", {1.0f, 0.0f, 0.9f}, true},
                                           MovingCase{"exactly_two", {1.0f, 0.0f, 1.0f}, false},
                                           MovingCase{"fast", {0.0f, 0.0f, -5.0f}, false}),
                         CaseName<MovingCase>);

// For 0.2 s after an on-screen button, releases do not throw the hero.
TEST_F(HeroTest, AButtonLocksTheThrowForPointTwoSeconds) {
    Begin();
    hero->ClickButton();
    Press({100.0f, 100.0f});
    w.StepFor(0.1);
    Release({100.0f, 300.0f});
    w.Step();
    EXPECT_EQ(Body().Velocity(), Vec3(0.0f));
    w.StepFor(0.1);
    Throw({100.0f, 100.0f}, {100.0f, 300.0f});
    ExpectNear(Body().Velocity(), {0.0f, 0.0f, 8.0f});
}

// The release that presses an on-screen button runs the button's operations first, in the
// input phase, so the button's ClickButton keeps that release from throwing the hero.
TEST_F(HeroTest, AReleaseOnAButtonOpensItsScreenWithoutAThrow) {
    Begin();
    SceneObject& object = w.world.CreateObject("SettingsButton");
    Widget& widget = object.AddComponent<Widget>();
    widget.anchorMin = widget.anchorMax = widget.pivot = Vec2(0.5f);
    widget.size = {200.0f, 100.0f};
    object.AddComponent<FilledImage>();
    object.AddComponent<Button>().onClick = {"HeroMovementController.ClickButton",
                                             "GameManager.OpenSetting"};
    const Vec2 centre = w.world.ScreenSize() * 0.5f;
    Throw(centre, centre + Vec2{20.0f, 10.0f});
    EXPECT_TRUE(game->_settingTab->ActiveSelf());
    EXPECT_EQ(Body().Velocity(), Vec3(0.0f));
}

TEST_F(HeroTest, ReverseControlTurnsTheModelAndTheAimImage) {
    Begin();
    game->RControlOn();
    EXPECT_TRUE(hero->alterMove);
    EXPECT_FALSE(game->_rOnButton->ActiveSelf());
    EXPECT_TRUE(game->_rOffButton->ActiveSelf());
    ExpectRotation(Model().LocalRotation(), {0.0f, 0.0f, 0.0f});
    ExpectRotation(Image().LocalRotation(), {90.0f, 0.0f, 0.0f});
    ExpectNear(Image().LocalPosition(), {0.01f, -0.7f, 0.84f});
    game->RControlOff();
    EXPECT_FALSE(hero->alterMove);
    EXPECT_TRUE(game->_rOnButton->ActiveSelf());
    EXPECT_FALSE(game->_rOffButton->ActiveSelf());
    ExpectRotation(Model().LocalRotation(), {0.0f, 180.0f, 0.0f});
    ExpectRotation(Image().LocalRotation(), {90.0f, 180.0f, 0.0f});
    ExpectNear(Image().LocalPosition(), {0.01f, -0.7f, -0.84f});
}

struct CameraCase {
    const char* name;
    double frame;
    bool shockWave;
    float fraction;  // of the way to the target in that frame
};

class CameraTest : public HeroTest, public ::testing::WithParamInterface<CameraCase> {};

// The camera moves 3 × the frame time of the way to (0.8 x, its height, 0.3 z − 13) of the
// hero: straight there at a frame of 1/3 s; not at all during a shock wave.
TEST_P(CameraTest, FollowsTheHeroByAFractionOfTheWay) {
    const CameraCase& row = GetParam();
    Begin();
    SceneObject& camera = hero->_camera->Object();
    hero->Object().SetPosition({10.0f, 1.0f, -10.0f});
    camera.SetPosition({5.0f, 20.0f, 0.0f});
    hero->shockWave = row.shockWave;
    w.Step(1, row.frame);
    const Vec3 from{5.0f, 20.0f, 0.0f};
    const Vec3 target{8.0f, 20.0f, -16.0f};
    ExpectNear(camera.Position(), from + (target - from) * row.fraction);
}

INSTANTIATE_TEST_SUITE_P(Hero, CameraTest,
                         ::testing::Values(CameraCase{"fiftieth", 0.02, false, 0.06f},
                                           CameraCase{"a_third", 1.0 / 3.0, false, 1.0f},
                                           CameraCase{"half_a_second", 0.5, false, 1.0f},
                                           CameraCase{"shock_wave", 1.0 / 3.0, true, 0.0f}),
                         CaseName<CameraCase>);

// Hits 1 to 4: the label shows nothing, "x2", "x3", nothing; the third starts the slow motion.
// Each hit spawns a slash and flashes the circle green.
TEST_F(HeroTest, CountsTheStreakAndSlowsTimeAtTheThirdHit) {
    Begin();
    const char* labels[] = {"", "x2", "x3", ""};
    for (int hit = 0; hit < 4; ++hit) {
        SCOPED_TRACE(testing::Message() << "hit " << hit + 1);
        const int slashes = w.LiveNamed("Slash");
        HitOnce();
        EXPECT_EQ(hero->_killStreak, hit + 1);
        EXPECT_EQ(hero->_streakText->text, labels[hit]);
        EXPECT_EQ(w.LiveNamed("Slash"), slashes + 1);
        EXPECT_EQ(CircleController::instance->mesh->GetColor(), kGreen);
        EXPECT_FLOAT_EQ(w.world.TimeScale(), hit >= 2 ? 0.2f : 1.0f);
    }
}

// A slow motion of t = 1 s holds the time scale at 0.2 (physics step to match) for 1 s of
// scaled time, then normal speed; another 1 s later the streak is over, hits or not. A hit
// during it starts no second one, which would cut short the one after.
TEST_F(HeroTest, HoldsTheSlowMotionForItsScaledTimeThenEndsTheStreak) {
    Begin();
    for (int hit = 0; hit < 3; ++hit) {
        HitOnce();
    }
    const double started = w.world.Time();
    ASSERT_FLOAT_EQ(w.world.TimeScale(), 0.2f);
    w.StepFor(0.1);
    HitOnce();
    w.StepFor(started + 1.0 - 1.5 * 0.2 * kFrame - w.world.Time());
    EXPECT_FLOAT_EQ(w.world.TimeScale(), 0.2f);
    EXPECT_NEAR(w.world.PhysicsStep(), 0.004f, 1e-7f);
    w.Step(2);
    EXPECT_FLOAT_EQ(w.world.TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(w.world.PhysicsStep(), 0.02f);
    w.StepFor(0.05);
    HitOnce();
    EXPECT_EQ(hero->_killStreak, 5);
    EXPECT_FLOAT_EQ(w.world.TimeScale(), 0.2f) << "a new slow motion once the last has ended";
    w.StepFor(0.4);
    EXPECT_FLOAT_EQ(w.world.TimeScale(), 0.2f);
    w.StepFor(started + 2.0 - w.world.Time());
    EXPECT_EQ(hero->_killStreak, 0);
}

// Each hit keeps the streak for the streak time less 1 s (2 s here); a longer gap ends it.
TEST_F(HeroTest, ALongGapBetweenHitsEndsTheStreak) {
    Begin();
    HitOnce();
    w.StepFor(1.9);
    HitOnce();
    EXPECT_EQ(hero->_killStreak, 2);
    w.StepFor(2.1);
    EXPECT_EQ(hero->_killStreak, 0);
    EXPECT_EQ(hero->_streakText->text, "");
}

// Counts the solid contacts its object hears.
class ContactCounter final : public Behaviour {
    KD_COMPONENT(ContactCounter)
public:
    void OnContactBegin(const Contact&) override { ++count; }
    int count = 0;
};

struct BorderCase {
    const char* name;
    Vec3 toBorder;  // from the hero to the border's centre; the border touches the hero
    bool reverse;
    Vec3 facing;  // zero: the hero keeps his rotation
};

class BorderTest : public HeroTest, public ::testing::WithParamInterface<BorderCase> {};

// Bouncing off the field's edge turns the hero to face it (away from it in reverse control),
// by the horizontal part of the direction only; with none he keeps his rotation.
TEST_P(BorderTest, TurnsTheHeroByTheHorizontalDirectionToTheBorder) {
    const BorderCase& row = GetParam();
    Begin();
    if (row.reverse) {
        hero->ReverseControlOn();
    }
    SceneObject& self = hero->Object();
    const Quat before = EulerRotation({0.0f, 200.0f, 0.0f});
    self.SetRotation(before);
    SceneObject& border = w.world.CreateObject("Border");
    border.SetTag("Border");
    border.SetPosition(self.Position() + row.toBorder);
    border.AddComponent<BoxCollider>();
    border.AddComponent<ContactCounter>();
    w.Step();
    ASSERT_EQ(border.GetComponent<ContactCounter>()->count, 1) << "the hero met the border";
    ASSERT_TRUE(IsFinite(self.Rotation()));
    if (row.facing == Vec3{0.0f}) {
        EXPECT_NEAR(std::abs(glm::dot(self.Rotation(), before)), 1.0f, 1e-5f);
    } else {
        ExpectNear(self.Forward(), row.facing);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hero, BorderTest,
    ::testing::Values(BorderCase{"to_the_right", {0.9f, 0.0f, 0.0f}, false, {1, 0, 0}},
                      BorderCase{"reverse_control", {0.9f, 0.0f, 0.0f}, true, {-1, 0, 0}},
                      BorderCase{"above_and_ahead", {0.0f, 0.3f, 0.9f}, false, {0, 0, 1}},
                      BorderCase{"straight_above", {0.0f, 0.9f, 0.0f}, false, {0, 0, 0}}),
    CaseName<BorderCase>);

}  // namespace
}  // namespace kd::test
