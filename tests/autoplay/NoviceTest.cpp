/*
 * Pins down the human limits of the novice player: late sight, inexact hands, a pause between
 * throws, hesitation before acting, and simple choices of where to aim. SightMemory hands back old
 * glimpses, Slips adds seeded random error, and Patience keeps the times of throws and decisions.
 * The aim functions choose a target, a practice direction or a way round the castle. Time is
 * passed in as plain seconds, so the tests simulate seconds of play without waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "autoplay/NoviceAim.h"
#include "autoplay/NovicePlayer.h"
#include "autoplay/Patience.h"
#include "autoplay/SightMemory.h"
#include "autoplay/Slips.h"
#include "platform/Random.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;
const Fence kField{{-20.0f, -20.0f}, {20.0f, 20.0f}, true};

void ExpectNear(Vec2 got, Vec2 wanted) {
    EXPECT_NEAR(got.x, wanted.x, 1e-5f);
    EXPECT_NEAR(got.y, wanted.y, 1e-5f);
}

// A field of one coin whose x is the time it was seen, so that a glimpse tells its age.
std::vector<Sight> CoinAt(double time) {
    return {{{static_cast<float>(time), 0.0f}, SightKind::Coin}};
}

TEST(NoviceLimits, TheRulesAreThoseOfAPersonNewToTheGame) {
    // Default values are checked on purpose, so that tuning the player to be quicker or more exact
    // than a beginner fails here.
    const NovicePlayer::Rules rules;
    EXPECT_FLOAT_EQ(rules.reactionSeconds, 0.5f);
    EXPECT_FLOAT_EQ(rules.aimErrorDegrees, 15.0f);
    EXPECT_FLOAT_EQ(rules.dragError, 0.3f);
    EXPECT_FLOAT_EQ(rules.throwIntervalSeconds, 1.0f);
    for (const Seconds hesitation :
         {rules.shopHesitation, rules.abilityHesitation, rules.tutorialReading}) {
        EXPECT_GE(hesitation.least, 1.0f);
        EXPECT_GE(hesitation.most, hesitation.least);
    }
}

TEST(NoviceLimits, ItActsOnWhatItSawAReactionTimeAgo) {
    // Half a second of delay, with a glimpse due each 0.05 seconds, which is about three frames.
    // Due limits how often the field is stored, while Recalled is asked on each of the 600 frames.
    SightMemory memory(0.5f, 0.05f);
    double firstRecall = -1.0;
    for (int frame = 0; frame < 600; ++frame) {
        const double now = frame * kFrame;
        if (memory.Due(now)) {
            const std::vector<Sight> seen = CoinAt(now);
            memory.Remember(now, seen, kField, {{1.0f, 2.0f}, 0.0f, true});
        }
        const Glimpse* recalled = memory.Recalled(now);
        if (recalled == nullptr) {
            ASSERT_LT(now, 0.5 + 1e-6) << "nothing recalled once a glimpse is old enough";
            continue;
        }
        if (firstRecall < 0.0) {
            firstRecall = now;
        }
        // The coin's x is the time of the glimpse, so this difference is its age. The slack of
        // 1e-4 below covers storing that time as a float.
        const double age = now - recalled->sights.front().at.x;
        EXPECT_GE(age, 0.5 - 1e-4);
        // The newest glimpse that is old enough may be one interval older than the delay, and one
        // frame more because Due is checked only on frames: 0.5 + 0.05 + 0.0167 gives about 0.567
        // seconds.
        EXPECT_LE(age, 0.5 + 0.05 + kFrame + 1e-4);
        EXPECT_TRUE(recalled->hero.seen);
    }
    EXPECT_NEAR(firstRecall, 0.5, kFrame + 1e-6);
    // Even at a much later time, when any stored glimpse would be old enough, nothing may come
    // back.
    memory.Forget();
    EXPECT_EQ(memory.Recalled(100.0), nullptr);
}

TEST(NoviceLimits, RememberingAllocatesNothingOnceTheSlotsHaveGrown) {
    SightMemory memory(0.5f, 0.05f);
    // The largest field comes first, so each slot reaches its full capacity during the first
    // twelve rounds and has no reason to grow later.
    const std::vector<Sight> busy(200, Sight{{1.0f, 1.0f}, SightKind::Soldier});
    std::vector<const Sight*> slots;
    for (int i = 0; i < 12; ++i) {
        // Asking half a second after storing makes the glimpse just stored old enough to be
        // recalled, so its buffer address can be noted.
        memory.Remember(i * 0.05, busy, kField, {});
        slots.push_back(memory.Recalled(i * 0.05 + 0.5)->sights.data());
    }
    for (int i = 12; i < 200; ++i) {
        // Alternating full and empty fields checks that a slot keeps its buffer when it is
        // emptied. Replacing the vector, rather than assigning into it, would bring an address
        // that is not in the list.
        memory.Remember(i * 0.05, i % 2 == 0 ? busy : std::vector<Sight>{}, kField, {});
        const Sight* data = memory.Recalled(i * 0.05 + 0.5)->sights.data();
        EXPECT_NE(std::find(slots.begin(), slots.end(), data), slots.end()) << "glimpse " << i;
    }
}

TEST(NoviceLimits, AimAndDragAreOffWithinTheirBoundsBothWays) {
    Slips slips(7, 15.0f, 0.3f);
    float widestLeft = 0.0f;
    // The extremes start at the values without error, 0 degrees and a factor of 1, and can only
    // widen from there.
    float widestRight = 0.0f;
    float shortest = 1.0f;
    float longest = 1.0f;
    for (int i = 0; i < 2000; ++i) {
        const Vec2 aimed = slips.Aimed({1.0f, 0.0f});
        ASSERT_NEAR(glm::length(aimed), 1.0f, 1e-5f);
        // The wanted direction is the x axis, so the angle of the result is the error itself.
        const float degrees = glm::degrees(std::atan2(aimed.y, aimed.x));
        widestLeft = std::min(widestLeft, degrees);
        widestRight = std::max(widestRight, degrees);
        const float factor = slips.Dragged(10.0f) / 10.0f;
        shortest = std::min(shortest, factor);
        longest = std::max(longest, factor);
    }
    // Each extreme is held from both sides. The outer bound, such as -15, is the limit, and the
    // inner one, such as -14, proves that the error really spreads that far, so a player without
    // slips would fail too. The fixed seed makes the 2000 draws the same on each run.
    EXPECT_GE(widestLeft, -15.0f - 1e-3f);
    EXPECT_LE(widestLeft, -14.0f);
    EXPECT_LE(widestRight, 15.0f + 1e-3f);
    EXPECT_GE(widestRight, 14.0f);
    EXPECT_GE(shortest, 0.7f - 1e-5f);
    EXPECT_LE(shortest, 0.72f);
    EXPECT_LE(longest, 1.3f + 1e-5f);
    EXPECT_GE(longest, 1.28f);
}

TEST(NoviceLimits, SlipsReplayWithTheSeedAndNeverFollowTheWorldsGenerator) {
    Slips first(3, 15.0f, 0.3f);
    Slips again(3, 15.0f, 0.3f);
    Slips other(4, 15.0f, 0.3f);
    // Shares the seed 3 with the slips on purpose: if both drew the same sequence, fromWorld would
    // climb towards 50.
    Random world(3);
    int differ = 0;
    int fromWorld = 0;
    for (int i = 0; i < 50; ++i) {
        // Each generator draws once a round, so the same positions in the sequences are compared.
        // The thresholds of 45 and 5 leave room for chance matches.
        const float a = first.Hesitation({1.0f, 5.0f});
        EXPECT_FLOAT_EQ(a, again.Hesitation({1.0f, 5.0f}));
        differ += a != other.Hesitation({1.0f, 5.0f}) ? 1 : 0;
        fromWorld += a == world.Range(1.0f, 5.0f) ? 1 : 0;
        EXPECT_GE(a, 1.0f);
        EXPECT_LE(a, 5.0f);
    }
    EXPECT_GT(differ, 45);
    EXPECT_LT(fromWorld, 5);
}

TEST(NoviceLimits, ThrowsComeAtMostOnceAnInterval) {
    Patience patience(1.0f);
    int throws = 0;
    // Far enough in the past that the first throw, at time 0, passes the check of the gap.
    double last = -10.0;
    for (int frame = 0; frame < 600; ++frame) {  // ten seconds, a throw tried every frame
        const double now = frame * kFrame;
        if (patience.MayThrow(now)) {
            EXPECT_GE(now - last, 1.0 - 1e-9);
            patience.Threw(now);
            last = now;
            ++throws;
        }
    }
    // Throws fall at about 0, 1 and so on up to 9 seconds. Even if rounding made each wait last 61
    // frames, the tenth would come at frame 549, still within the 600.
    EXPECT_EQ(throws, 10);
}

TEST(NoviceLimits, ItActsOnAThingOnlyOnceItsMindIsMadeUp) {
    Patience patience(1.0f);
    const auto* button = reinterpret_cast<const SceneObject*>(&patience);
    EXPECT_FALSE(patience.MindsOn(button));
    EXPECT_FALSE(patience.MadeUp(0.0));
    // The second argument is the moment at which the mind is made up, not a duration, and that
    // moment itself already counts.
    patience.TurnTo(button, 2.5);
    EXPECT_TRUE(patience.MindsOn(button));
    EXPECT_FALSE(patience.MadeUp(2.4));
    EXPECT_TRUE(patience.MadeUp(2.5));
    patience.Drop();
    EXPECT_FALSE(patience.MindsOn(button));
    EXPECT_FALSE(patience.MadeUp(10.0));
}

TEST(NoviceAim, OneThingCatchesTheEye) {
    using K = SightKind;
    const Vec2 hero{10.0f, 10.0f};
    struct Case {
        const char* name;
        std::vector<Sight> sights;
        std::optional<Vec2> target;
    };
    // The order of choice is the mask, then an enemy near the castle, then the nearest thing. The
    // troll at (6, 0) is about 10.8 from the hero and the coin 2, yet the troll wins. The mask
    // wins from about 35 away. The coin 0.1 from the hero is passed over for a reward about 7
    // away.
    const Case cases[] = {
        {"nothing in sight", {}, std::nullopt},
        {"the nearest thing",
         {{{12.0f, 10.0f}, K::Coin}, {{-5.0f, 15.0f}, K::Soldier}},
         Vec2{12.0f, 10.0f}},
        {"an enemy near the castle first",
         {{{12.0f, 10.0f}, K::Coin}, {{0.0f, 15.0f}, K::Soldier}, {{6.0f, 0.0f}, K::Troll}},
         Vec2{6.0f, 0.0f}},
        {"the mask above all",
         {{{4.0f, 0.0f}, K::Soldier}, {{-15.0f, -15.0f}, K::Mask}},
         Vec2{-15.0f, -15.0f}},
        {"not what lies under the hero",
         {{{10.1f, 10.0f}, K::Coin}, {{15.0f, 15.0f}, K::Reward}},
         Vec2{15.0f, 15.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Vec2> target = NoviceTarget(hero, c.sights, AimRules{});
        ASSERT_EQ(target.has_value(), c.target.has_value());
        if (target) {
            EXPECT_FLOAT_EQ(target->x, c.target->x);
            EXPECT_FLOAT_EQ(target->y, c.target->y);
        }
    }
}

TEST(NoviceAim, WithNothingInSightATryGoesIntoTheOpenFieldAwayFromTheCastle) {
    const AimRules rules;
    struct Case {
        Vec2 hero;
        Vec2 target;
    };
    // The throw continues the line from the castle through the hero. From (3, 4), at distance 5,
    // the direction is (0.6, 0.8). At the origin there is no such line, so a fixed direction along
    // negative y has to serve.
    const Case cases[] = {
        {{0.0f, -5.0f}, {0.0f, -5.0f - rules.practiceReach}},
        {{3.0f, 4.0f}, {3.0f + 0.6f * rules.practiceReach, 4.0f + 0.8f * rules.practiceReach}},
        {{0.0f, 0.0f}, {0.0f, -rules.practiceReach}},  // on the castle: toward the camera
    };
    for (const Case& c : cases) {
        ExpectNear(OpenField(c.hero, rules), c.target);
    }
}

TEST(NoviceAim, WithTheCastleInTheWayItThrowsPastTheNearerCorner) {
    const AimRules rules;
    const float clearance = 3.7f;
    // Corners to aim for lie this far out on both axes: the clearance, plus a berth that keeps the
    // path from grazing the castle.
    const float out = clearance + rules.castleBerth;
    const Fence walls{{-8.2f, -12.2f}, {8.2f, 12.2f}, true};
    struct Case {
        const char* name;
        Vec2 hero;
        Vec2 target;
        Vec2 aim;
    };
    // The sign of the hero's y picks the nearer corner: -1 leads below and 1 above. A target
    // closer to the centre than the clearance, such as (3, 0.5), is aimed at directly. A hero
    // already near a corner gets the next one, since aiming at his own spot would leave him stuck
    // there.
    const Case cases[] = {
        {"a clear way", {-8.0f, -6.0f}, {6.0f, -6.0f}, {6.0f, -6.0f}},
        {"behind the castle, a little below the axis", {-8.0f, -1.0f}, {6.0f, 0.0f}, {-out, -out}},
        {"behind the castle, a little above it", {-8.0f, 1.0f}, {6.0f, 0.0f}, {-out, out}},
        {"at the walls", {-8.0f, 0.0f}, {3.0f, 0.5f}, {3.0f, 0.5f}},
        {"at a corner already: on to the next", {-4.6f, -4.4f}, {6.0f, 0.0f}, {out, -out}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(AroundTheCastle(c.hero, c.target, walls, clearance, rules), c.aim);
    }
}

}  // namespace
}  // namespace kd
