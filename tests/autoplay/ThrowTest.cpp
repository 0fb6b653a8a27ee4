/*
 * Checks how a throw is planned, turned into a drag and learnt from. WorthOf values a sight,
 * PathEnd traces how far the hero gets, and LongestThrow limits the length by what the screen
 * allows. ThrowPlanner picks the best throw in Best and turns a plan into screen points in
 * DragFor. DragLearner closes the loop by correcting the units moved per pixel from where the hero
 * ended up, and that ratio is what the planner takes as input.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "autoplay/DragLearner.h"
#include "autoplay/ThrowPlanner.h"

namespace kd {
namespace {

constexpr Vec2 kScreen{540.0f, 1170.0f};
const Fence kField{{-20.0f, -20.0f}, {20.0f, 20.0f}, true};

TEST(ThrowGeometry, WhatTouchingEachThingIsWorth) {
    using K = SightKind;
    struct Case {
        const char* name;
        Sight sight;
        Fence fence;
        float worth;
    };
    // A soldier is worth 1 and gains up to 3 near the gate: the full 3 at 3.2 units, half of it at
    // 7.2 and none at 15. A troll starts at 3 and at 3.0 units gains the same 3, so the bonus
    // stops growing close in. An archer gains 2 inside a fence that has been seen, while a default
    // Fence gives him nothing.
    const Case cases[] = {
        {"a coin", {{15.0f, 0.0f}, K::Coin}, kField, 1.0f},
        {"a reward", {{15.0f, 0.0f}, K::Reward}, kField, 0.5f},
        {"the mask", {{15.0f, 0.0f}, K::Mask}, kField, 100.0f},
        {"a soldier far from the gate", {{0.0f, 15.0f}, K::Soldier}, kField, 1.0f},
        {"a soldier at the gate", {{3.2f, 0.0f}, K::Soldier}, kField, 4.0f},
        {"a soldier halfway to it", {{0.0f, -7.2f}, K::Soldier}, kField, 2.5f},
        {"an archer inside the fence", {{15.0f, 0.0f}, K::Archer}, kField, 3.0f},
        {"an archer outside it", {{25.0f, 0.0f}, K::Archer}, kField, 1.0f},
        {"an archer, the fence not seen", {{15.0f, 0.0f}, K::Archer}, Fence{}, 1.0f},
        {"a troll", {{15.0f, 0.0f}, K::Troll}, kField, 3.0f},
        {"a troll at the gate", {{-3.0f, 0.0f}, K::Troll}, kField, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(WorthOf(c.sight, c.fence, WorthRules{}), c.worth, 1e-5f);
    }
}

TEST(ThrowGeometry, APathEndsWhereItMeetsTheFenceOrTheCastle) {
    const Fence walls{{-10.0f, -10.0f}, {10.0f, 10.0f}, true};
    struct Case {
        const char* name;
        Vec2 from;
        Vec2 direction;
        float length;
        Vec2 end;
        bool free;
    };
    // Ending exactly on the wall is still free; going beyond is cut back to the wall and is not.
    // The path is followed in steps, so before the castle it ends at the last step outside the
    // clearance, at -3.75 and not at -3.7. The length itself is not rounded to a step, as 1.1
    // shows.
    const Case cases[] = {
        {"open ground", {5.0f, 5.0f}, {1.0f, 0.0f}, 3.0f, {8.0f, 5.0f}, true},
        {"to the wall exactly", {5.0f, 5.0f}, {1.0f, 0.0f}, 5.0f, {10.0f, 5.0f}, true},
        {"into the wall", {5.0f, 5.0f}, {1.0f, 0.0f}, 9.0f, {10.0f, 5.0f}, false},
        {"into the far wall", {0.0f, 6.0f}, {0.0f, 1.0f}, 30.0f, {0.0f, 10.0f}, false},
        {"into the castle", {-8.0f, 0.0f}, {1.0f, 0.0f}, 10.0f, {-3.75f, 0.0f}, false},
        {"past the castle", {-8.0f, 5.0f}, {1.0f, 0.0f}, 12.0f, {4.0f, 5.0f}, true},
        {"a length between steps", {0.0f, 5.0f}, {1.0f, 0.0f}, 1.1f, {1.1f, 5.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected answer, so a PathEnd that failed to set it would
        // be caught.
        bool free = !c.free;
        const Vec2 end = PathEnd(c.from, c.direction, c.length, walls, 3.7f, free);
        EXPECT_NEAR(end.x, c.end.x, 1e-4f);
        EXPECT_NEAR(end.y, c.end.y, 1e-4f);
        EXPECT_EQ(free, c.free);
    }
}

TEST(ThrowGeometry, TheLongestThrowIsTheLongestDragThatFitsTheScreensMiddle) {
    struct Case {
        const char* name;
        Vec2 screen;
        Vec2 direction;
        float maxDrag;
        float units;  // at 0.04 units a pixel
    };
    // A drag may use 90 percent of the width and 40 percent of the height: 486 of 540 and 468 of
    // 1170 pixels. Aslant, each limit is divided by its part of the direction, 486 / 0.6 = 810 and
    // 468 / 0.8 = 585, so the longest drag of 500 decides.
    const Case cases[] = {
        {"across: the width less its margins", kScreen, {1.0f, 0.0f}, 500.0f, 486.0f * 0.04f},
        {"along: the band about the middle", kScreen, {0.0f, -1.0f}, 500.0f, 468.0f * 0.04f},
        {"aslant: the longest drag", kScreen, {0.6f, 0.8f}, 500.0f, 500.0f * 0.04f},
        {"a shorter longest drag", kScreen, {1.0f, 0.0f}, 400.0f, 400.0f * 0.04f},
        {"a wide screen", {1000.0f, 600.0f}, {0.0f, 1.0f}, 500.0f, 240.0f * 0.04f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(LongestThrow(c.screen, c.direction, c.maxDrag, 0.04f), c.units, 1e-4f);
    }
}

TEST(ThrowGeometry, TheBestThrowIsWorthMostPerSecond) {
    using K = SightKind;
    struct Case {
        const char* name;
        Vec2 hero;
        std::vector<Sight> sights;
        std::optional<Vec2> direction;  // none: no throw
    };
    // In the first case the coin is 3 away and the mask 8, but the mask's worth of 100 outweighs
    // the longer way. In the second, one path downwards touches three soldiers at 5, 6 and 7
    // units. A throw that would be too short, or that the castle blocks, gives no plan at all,
    // even when it is the sole choice.
    const Case cases[] = {
        {"the mask above a nearer coin",
         {-10.0f, -10.0f},
         {{{-7.0f, -10.0f}, K::Coin}, {{-10.0f, -2.0f}, K::Mask}},
         Vec2(0.0f, 1.0f)},
        {"three soldiers in a line above one alone",
         {-10.0f, -10.0f},
         {{{-5.0f, -15.0f}, K::Soldier},
          {{-10.0f, -15.0f}, K::Soldier},
          {{-10.0f, -16.0f}, K::Soldier},
          {{-10.0f, -17.0f}, K::Soldier}},
         Vec2(0.0f, -1.0f)},
        {"a coin nearer than a throw",
         {-10.0f, -10.0f},
         {{{-10.0f, -10.2f}, K::Coin}},
         std::nullopt},
        {"a coin behind the castle", {-12.0f, 0.0f}, {{{12.0f, 0.0f}, K::Coin}}, std::nullopt},
        {"nothing seen", {0.0f, 10.0f}, {}, std::nullopt},
    };
    // One planner serves all the cases, so anything left over from an earlier search would show up
    // in a later one.
    ThrowPlanner planner(WorthRules{}, ThrowRules{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Plan> plan = planner.Best(c.hero, c.sights, kField, kScreen, 0.04f);
        ASSERT_EQ(plan.has_value(), c.direction.has_value());
        if (plan) {
            EXPECT_NEAR(plan->direction.x, c.direction->x, 1e-4f);
            EXPECT_NEAR(plan->direction.y, c.direction->y, 1e-4f);
            EXPECT_TRUE(plan->free);
            EXPECT_GT(plan->score, 0.0f);
        }
    }
}

TEST(ThrowGeometry, AThrowAimsPastItsTargetAndStopsAtTheWall) {
    ThrowPlanner planner(WorthRules{}, ThrowRules{});
    const std::vector<Sight> coin{{{-10.0f, -5.0f}, SightKind::Coin}};
    // The length can be checked exactly because nothing cuts it: 6.5 units end at y = -3.5, well
    // inside the fence, and the screen allows 468 * 0.04 = 18.72 units along this direction.
    const std::optional<Plan> open = planner.Best({-10.0f, -10.0f}, coin, kField, kScreen, 0.04f);
    ASSERT_TRUE(open.has_value());
    EXPECT_NEAR(open->length, 5.0f + 1.5f, 1e-4f) << "the overshoot";
    EXPECT_TRUE(open->free);

    // A coin by the wall is aimed at within the hero's clearance, and his path meets the wall.
    const std::vector<Sight> byTheWall{{{-10.0f, 19.9f}, SightKind::Coin}};
    const std::optional<Plan> walled =
        planner.Best({-10.0f, 12.0f}, byTheWall, kField, kScreen, 0.04f);
    ASSERT_TRUE(walled.has_value());
    // The aim point is pulled in to 19.2, which is 0.8 inside the fence. The overshoot is then
    // added in full, giving 8.7 units from y = 12 to 20.7. The planned length is kept although the
    // wall stops him sooner, and `free` tells that it does.
    EXPECT_NEAR(walled->length, 19.2f - 12.0f + 1.5f, 1e-4f);
    EXPECT_FALSE(walled->free);
}

TEST(ThrowGeometry, TheDragIsCentredAndKeptBetweenTheShortestAndWhatFits) {
    struct Case {
        const char* name;
        float length;
        float pixels;
    };
    // At 0.04 units a pixel, 4 units need 100 pixels. Half a unit would need 12.5 and is raised to
    // 40, while 100 units would need 2500 and are cut to the 486 that fit across.
    const Case cases[] = {
        {"as long as the throw", 4.0f, 100.0f},
        {"at least the shortest drag", 0.5f, 40.0f},
        {"no longer than fits across", 100.0f, 486.0f},
    };
    ThrowPlanner planner(WorthRules{}, ThrowRules{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Plan plan{{1.0f, 0.0f}, c.length, true, 1.0f};
        const Drag drag = planner.DragFor(plan, kScreen, 0.04f);
        EXPECT_NEAR(drag.pixels, c.pixels, 1e-3f);
        // Half of the drag lies on each side of the centre at 270, so 100 pixels run from 220 to
        // 320, in the same direction as the throw.
        EXPECT_NEAR(drag.start.x, 270.0f - c.pixels / 2.0f, 1e-3f);
        EXPECT_NEAR(drag.end.x, 270.0f + c.pixels / 2.0f, 1e-3f);
        EXPECT_FLOAT_EQ(drag.start.y, 585.0f);
        EXPECT_FLOAT_EQ(drag.end.y, 585.0f);
    }
}

TEST(DragLearner, LearnsFromFreeThrowsThatWentFarEnough) {
    struct Case {
        const char* name;
        bool thrown;
        bool free;
        float travelled;  // along the throw, from 100 pixels expected to go 4 units
        bool forgotten;
        float unitsPerPixel;
    };
    // Each throw of 100 pixels is expected to go 4 units. Going 6 measures 0.06 units a pixel, and
    // the estimate moves halfway from 0.04 to 0.05. Going 2.1 measures 0.021 and gives 0.0305. At
    // 1.9 the throw no longer counts, and a path that was not free says nothing about the drag, so
    // the estimate stays.
    const Case cases[] = {
        {"halfway to what it measured", true, true, 6.0f, false, 0.05f},
        {"a short but counted throw", true, true, 2.1f, false, 0.0305f},
        {"too short to count", true, true, 1.9f, false, 0.04f},
        {"stopped by the fence or the castle", true, false, 6.0f, false, 0.04f},
        {"the hero gone since", true, true, 6.0f, true, 0.04f},
        {"no throw yet", false, true, 6.0f, false, 0.04f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragLearner learner(0.04f);
        const Vec2 from{3.0f, -2.0f};
        const Vec2 direction{0.6f, 0.8f};
        if (c.thrown) {
            learner.Thrown(from, direction, 100.0f, c.free);
        }
        if (c.forgotten) {
            learner.Forget();
        }
        // The added offset is at right angles to the direction, 0.6 * -0.8 + 0.8 * 0.6 = 0, so the
        // distance along the throw remains `travelled`.
        learner.Learn(from + direction * c.travelled + Vec2(-0.8f, 0.6f));  // off-line: ignored
        EXPECT_NEAR(learner.UnitsPerPixel(), c.unitsPerPixel, 1e-6f);
        // Would measure 0.4 units a pixel if the throw were still pending. The first Learn uses it
        // up even when it was too short or not free, so a later position cannot be taken for its
        // result.
        learner.Learn(from + direction * 40.0f);
        EXPECT_NEAR(learner.UnitsPerPixel(), c.unitsPerPixel, 1e-6f) << "a throw teaches once";
    }
}

}  // namespace
}  // namespace kd
