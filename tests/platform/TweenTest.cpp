/*
 * Drives the tween system through a World in fixed steps of 0.05 s and checks where objects stand
 * after a known number of frames. Each test starts tweens through world.Tweens(), advances the
 * world, then reads the object's transform and, in some, whether tweens are still running. Besides
 * end values, the tests pin down which tween wins on a shared property, what ends a tween early,
 * and how a shake behaves.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/World.h"

namespace kd {
namespace {

constexpr double kFrame = 0.05;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// Rounds instead of truncating, because a quotient such as 0.95 / 0.05 can fall just under 19 in
// floating point and would then lose a frame.
void Advance(World& world, double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
        world.Step(kFrame);
    }
}

// One row of the table: start launches the tween and hands back its id, expectEnd checks the
// object once that id has stopped running.
struct TweenCase {
    const char* name;
    std::function<TweenId(TweenSystem&, SceneObject&)> start;
    std::function<void(const SceneObject&)> expectEnd;
};

TEST(Tween, EachKindReachesItsEndValueInItsDuration) {
    const TweenCase cases[] = {
        {"move to a world position",
         [](TweenSystem& t, SceneObject& o) {
             return t.MoveTo(o, {3, 4, 5}, 1.0f);
         },
         [](const SceneObject& o) {
             ExpectNear(o.Position(), {3, 4, 5});
         }},
        {"move to a local position",
         [](TweenSystem& t, SceneObject& o) {
             return t.MoveLocalTo(o, {-1, 0, 2}, 1.0f);
         },
         [](const SceneObject& o) {
             ExpectNear(o.LocalPosition(), {-1, 0, 2});
         }},
        {"turn to a local rotation",
         [](TweenSystem& t, SceneObject& o) {
             // A turn of 270 degrees about y takes forward from +z to -x, hence the (-1, 0, 0)
             // expected below.
             return t.RotateLocalTo(o, EulerRotation({0, 270, 0}), 1.0f);
         },
         [](const SceneObject& o) {
             ExpectNear(o.Forward(), {-1, 0, 0});
         }},
        {"look at a point",
         [](TweenSystem& t, SceneObject& o) {
             // The target shares the object's height of 1, so the direction is purely -z with no
             // pitch.
             return t.LookAt(o, {0, 1, -10}, 1.0f);
         },
         [](const SceneObject& o) {
             ExpectNear(o.Forward(), {0, 0, -1});
         }},
        {"scale all axes",
         [](TweenSystem& t, SceneObject& o) {
             return t.ScaleTo(o, {2, 3, 4}, 1.0f);
         },
         [](const SceneObject& o) {
             ExpectNear(o.LocalScale(), {2, 3, 4});
         }},
        {"scale x alone", [](TweenSystem& t, SceneObject& o) { return t.ScaleXTo(o, 5, 1.0f); },
         [](const SceneObject& o) {
             ExpectNear(o.LocalScale(), {5, 1, 1});
         }},
        {"scale z alone", [](TweenSystem& t, SceneObject& o) { return t.ScaleZTo(o, 0.5f, 1.0f); },
         [](const SceneObject& o) {
             ExpectNear(o.LocalScale(), {1, 1, 0.5f});
         }},
    };
    for (const TweenCase& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        SceneObject& object = world.CreateObject("target");
        object.SetLocalPosition({0, 1, 0});
        const TweenId id = c.start(world.Tweens(), object);
        // Nineteen frames reach 0.95 s and the one-second tween must still run; the twentieth,
        // advanced below, must both end it and leave the exact target, so a tween a frame too long
        // or too short fails.
        Advance(world, 0.95);
        EXPECT_TRUE(world.Tweens().IsRunning(id));
        Advance(world, 0.05);
        EXPECT_FALSE(world.Tweens().IsRunning(id));
        c.expectEnd(object);
    }
}

TEST(Tween, TheFirstWriteComesInTheFrameTheTweenStarts) {
    World world;
    SceneObject& object = world.CreateObject("target");
    world.Tweens().MoveTo(object, {10, 0, 0}, 1.0f);
    world.Step(kFrame);
    EXPECT_GT(object.Position().x, 0.0f);
    EXPECT_LT(object.Position().x, 10.0f);
}

TEST(Tween, OfTwoTweensOnOnePropertyTheLaterStartedWritesLast) {
    World world;
    SceneObject& object = world.CreateObject("target");
    world.Tweens().MoveTo(object, {10, 0, 0}, 1.0f);
    // Both tweens write the position each frame until this one ends after 10 frames. At that
    // moment the first is only part of the way to +10, so reading -10 shows that the later one
    // wrote last.
    world.Tweens().MoveTo(object, {-10, 0, 0}, 0.5f);
    Advance(world, 0.5);
    ExpectNear(object.Position(), {-10, 0, 0});
    Advance(world, 0.5);  // the first tween goes on alone and ends at its own target
    ExpectNear(object.Position(), {10, 0, 0});
}

TEST(Tween, AnXTweenAndAZTweenTogetherEachWriteOnlyTheirAxis) {
    World world;
    SceneObject& object = world.CreateObject("target");
    world.Tweens().ScaleXTo(object, 3, 1.0f);
    // Ends halfway through the x tween. If the x tween wrote the whole scale vector, its remaining
    // 10 frames could undo the 2 reached on z; y must keep its initial 1.
    world.Tweens().ScaleZTo(object, 2, 0.5f);
    Advance(world, 1.0);
    ExpectNear(object.LocalScale(), {3, 1, 2});
}

TEST(Tween, DeactivationEndsTheTweensOfTheObjectAndItsChildren) {
    World world;
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& child = parent.CreateChild("child");
    world.Tweens().MoveTo(parent, {10, 0, 0}, 1.0f);
    world.Tweens().MoveLocalTo(child, {0, 5, 0}, 1.0f);
    Advance(world, 0.5);
    parent.SetActive(false);
    // No step runs between the two calls, so looking at the active state during the next update
    // would not notice the deactivation; the tweens have to end through the deactivation itself.
    parent.SetActive(true);  // handed out again in the same frame: the old flight must not go on
    const Vec3 parentStop = parent.Position();
    const Vec3 childStop = child.LocalPosition();
    Advance(world, 1.0);
    // Compared exactly, since no tween may write either transform during the 20 frames after the
    // restart.
    EXPECT_EQ(parent.Position(), parentStop);
    EXPECT_EQ(child.LocalPosition(), childStop);
    EXPECT_EQ(world.Tweens().Count(), 0u);
}

TEST(Tween, AFreedObjectEndsItsTweensQuietly) {
    World world;
    SceneObject& object = world.CreateObject("target");
    world.Tweens().ScaleTo(object, Vec3{2.0f}, 1.0f);
    // The tween is still pending when its target is destroyed; the two frames that follow must
    // drop it without touching the object.
    world.Destroy(object);
    Advance(world, 0.1);
    EXPECT_EQ(world.Tweens().Count(), 0u);
}

TEST(Tween, AShakeStaysWithinItsStrengthFadesAndEndsWhereItBegan) {
    struct ShakeCase {
        const char* name;
        ShakeSettings settings;
    };
    // A strength of 2 leaves room for whole-unit offsets other than zero, which the largestEarly
    // check below depends on.
    ShakeSettings snapping;
    snapping.strength = Vec3{2.0f};
    snapping.snapping = true;
    ShakeSettings full;
    full.mode = ShakeRandomness::Full;
    full.randomness = 180.0f;
    ShakeSettings steady;
    steady.fadeOut = false;
    const ShakeCase cases[] = {
        {"default", {}}, {"snapping", snapping}, {"full randomness", full}, {"no fade", steady}};
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // A fixed seed in a fresh world gives each case the same random sequence on every run.
        world.Rng().Seed(7);
        SceneObject& object = world.CreateObject("camera");
        const Vec3 start{1.0f, 2.0f, 3.0f};
        object.SetLocalPosition(start);
        world.Tweens().ShakePosition(object, c.settings);
        float largestEarly = 0.0f;
        float largestLate = 0.0f;
        // Covers 0.05 s to 0.95 s, while the shake is under way; the step after the loop reaches
        // 1.0 s, where the start position must be back exactly.
        for (int i = 0; i < 19; ++i) {
            world.Step(kFrame);
            const Vec3 offset = object.LocalPosition() - start;
            EXPECT_LE(std::abs(offset.x), c.settings.strength.x + 1e-4f);
            EXPECT_LE(std::abs(offset.y), c.settings.strength.y + 1e-4f);
            EXPECT_LE(std::abs(offset.z), c.settings.strength.z + 1e-4f);
            if (c.settings.snapping) {
                EXPECT_EQ(offset, glm::round(offset));
            }
            // Early means the first six steps, up to 0.3 s, and late means steps 13 to 19, from
            // 0.65 s on. The steps between count for neither, which keeps the two peaks well apart
            // in the fade.
            if (i < 6) {
                largestEarly = std::max(largestEarly, glm::length(offset));
            } else if (i >= 12) {
                largestLate = std::max(largestLate, glm::length(offset));
            }
        }
        EXPECT_GT(largestEarly, 0.0f);
        // Snapped offsets are left out because rounding can hide the fade: 1.4 and 0.6 both become
        // 1.
        if (c.settings.fadeOut && !c.settings.snapping) {
            EXPECT_LT(largestLate, largestEarly);
        }
        world.Step(kFrame);
        EXPECT_EQ(object.LocalPosition(), start);
    }
}

}  // namespace
}  // namespace kd
