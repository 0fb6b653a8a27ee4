// The game's animation data: each clip shows what the game relies on, each set has the triggers
// the game fires, and bad files are reported with their place.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tests/anim/Rig.h"

namespace kd {
namespace {

using test::AddAnimation;
using test::AnimatedBody;
using test::GameAnimations;
using test::kFrame;
using test::StepFor;

// Where a hanging limb points: degrees of swing forward about x (0 hangs straight down).
float Swing(const SceneObject& limb) {
    // The limb's own down axis, turned by its local rotation. Hanging gives atan2(0, 1) = 0
    // degrees and pointing along +z gives atan2(1, 0) = 90. Only the rotation relative to the
    // parent counts, so a turned body does not change the reading.
    const Vec3 along = limb.LocalRotation() * kDown;
    return glm::degrees(std::atan2(along.z, -along.y));
}
// Height of the limb's tip for a limb of length one: -1 hanging, 0 level, 1 straight up. A span of
// 1.5 therefore takes an arm that starts at -1 up to 0.5, which is 30 degrees above level.
float Lift(const SceneObject& limb) {
    return (limb.LocalRotation() * kDown).y;
}
float Height(const SceneObject& part) {
    return part.LocalPosition().y;
}
float Depth(const SceneObject& part) {
    return part.LocalPosition().z;
}
// An upright part leans the opposite way to its down axis: bottom forward means top back. The sign
// flips so that a forward lean is positive; the span checked below is the same either way.
float Pitch(const SceneObject& part) {
    return -Swing(part);
}

TEST(AnimationData, EachClipShowsWhatTheGameNeeds) {
    struct Case {
        const char* clip;
        const char* set;
        std::vector<const char*> triggers;  // fired 0.2 s apart; sampling starts with the last
        const char* part;
        std::function<float(const SceneObject&)> measure;
        float least;  // the measure must span at least this much while the clip plays
    };
    // A case without triggers measures the state the set starts in.
    const Case cases[] = {
        {"Run: leg swing", "Soldier", {"Run"}, "Hips/LegL", Swing, 60.0f},
        {"Run: bob", "Soldier", {"Run"}, "Hips", Height, 0.05f},
        {"Walk: leg swing", "TrollLive", {"Walk"}, "Hips/LegR", Swing, 40.0f},
        {"Walk: bob", "TrollLive", {"Walk"}, "Hips", Height, 0.03f},
        {"Idle: breath", "Hero", {}, "Hips", Height, 0.01f},
        {"Attack0: weapon arm over the shoulder",
         "Hero",
         {"Attack0"},
         "Hips/Torso/ArmR",
         Lift,
         1.5f},
        {"Attack: weapon arm over the shoulder",
         "TrollLive",
         {"Walk", "Attack"},
         "Hips/Torso/ArmR",
         Lift,
         1.5f},
        {"Fire: the draw", "Archer", {"Run", "Fire"}, "Hips/Torso/ArmR", Depth, 0.2f},
        {"Damage: flinch back", "TrollLive", {"Walk", "Damage"}, "Hips/Torso", Pitch, 15.0f},
        {"Death: fall", "Soldier", {"Death"}, "Hips", Height, 0.5f},
        {"Sword: swing", "Body", {"Sword"}, "Hips/Torso/ArmR", Swing, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // A world for each case, so that no pose or waiting trigger carries over to the next.
        World world;
        AddAnimation(world);
        Animator& animator = AnimatedBody(world, c.set);
        for (std::size_t i = 0; i < c.triggers.size(); ++i) {
            // 0.2 s is 12 frames, which lets the earlier trigger take effect first. There is no
            // step after the last trigger, so sampling catches its state from the first frame.
            if (i > 0) {
                StepFor(world, 0.2);
            }
            animator.SetTrigger(c.triggers[i]);
        }
        // The path is dereferenced unchecked, so a new case must name a part that MakeBody
        // creates.
        const SceneObject& part = *animator.Object().FindPath(c.part);
        float low = std::numeric_limits<float>::max();
        // lowest(), not min(): min() is the smallest positive float, and a measure that stays
        // negative, such as the Lift of a hanging arm, would never replace it.
        float high = std::numeric_limits<float>::lowest();
        // 120 frames are two seconds. If the clip ends sooner, the state that follows it is
        // sampled too.
        for (int frame = 0; frame < 120; ++frame) {
            world.Step(kFrame);
            low = std::min(low, c.measure(part));
            high = std::max(high, c.measure(part));
        }
        // The span is compared, not the poses, so a clip can be retimed or shifted without
        // touching the test.
        EXPECT_GE(high - low, c.least);
    }
}

TEST(AnimationData, SetsHaveTheTriggersTheGameFires) {
    struct Case {
        const char* set;
        std::vector<const char*> triggers;
    };
    const Case cases[] = {
        {"Hero", {"Idle", "Attack0"}},
        {"Soldier", {"Run", "Death"}},
        {"Archer", {"Run", "Fire", "Death"}},
        {"TrollLive", {"Walk", "Attack", "Damage"}},
        {"TrollDeath", {}},
        {"Defender", {"Fire", "Idle"}},
        {"Body", {"Sword", "Run"}},
    };
    const AnimationLibrary& library = *GameAnimations();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const AnimationSet* set = library.FindSet(c.set);
        // Fatal, because the set is dereferenced next; a missing trigger is not, so the rest of
        // the list is still checked.
        ASSERT_NE(set, nullptr);
        for (const char* trigger : c.triggers) {
            EXPECT_NE(set->TriggerIndex(trigger), Transition::kNoTrigger) << trigger;
        }
    }
    EXPECT_TRUE(library.FindClip("Death")->HasRootMotion());
    EXPECT_TRUE(library.FindClip("Attack")->HasRootMotion());
}

TEST(AnimationData, BadFilesAreReportedWithTheirPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A syntax error is placed by line and column, a fault in the content by its path with indices
    // from 0. The keys at 0.5 and 0.2, for example, are reported at rotation/1, the key that
    // breaks the order.
    const Case cases[] = {
        {"{",
         "test.json: line 1, column 2: syntax error while parsing object key - unexpected "
         "end of input; expected string literal"},
        {"{\"clips\": {\n  \"A\": {\"length\": 1,}\n}}",
         "test.json: line 2, column 21: syntax error while parsing object key - unexpected '}'; "
         "expected string literal"},
        {R"({"clips": {"A": {"loop": true}}})", "test.json: /clips/A: missing \"length\""},
        {R"({"clips": {"A": {"length": 1, "parts": {"Arm": {"rotation": [[0.5, 0, 0, 0], [0.2, 1, 0, 0]]}}}}})",
         "test.json: /clips/A/parts/Arm/rotation/1: keys must be in time order"},
        {R"({"clips": {"A": {"length": 1, "parts": {"Arm": {"position": [[2, 0, 0, 0]]}}}}})",
         "test.json: /clips/A/parts/Arm/position/0: time 2 outside the clip (0 to 1)"},
        {R"({"clips": {"A": {"length": 1, "events": [{"time": 0.5, "operation": "Falling"}]}}})",
         "test.json: /clips/A/events/0/operation: expected \"Type.Operation\""},
        {R"({"sets": {"S": {"entry": "Run", "states": {"Run": "Nope"}}}})",
         "test.json: /sets/S/states/Run: no clip named \"Nope\""},
        {R"({"clips": {"A": {"length": 1}}, "sets": {"S": {"entry": "X", "states": {"Run": "A"}}}})",
         "test.json: /sets/S/entry: no state named \"X\" in this set"},
        {R"({"clips": {"A": {"length": 1}}, "sets": {"S": {"entry": "Run", "states": {"Run": "A"},
            "transitions": [{"from": "*", "to": "Run", "exitTime": 1}]}}})",
         "test.json: /sets/S/transitions/0: a transition from any state needs a \"trigger\""},
        {R"({"clips": {"Run": {"length": 1}}})",
         "test.json: /clips/Run: a clip of this name exists already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AnimationLibrary library;
        DataErrors errors;
        // Gives the library one good clip first. The last case needs it for its name clash, which
        // shows that clip names are unique across the files loaded into a library.
        ASSERT_TRUE(library.LoadText(R"({"clips": {"Run": {"length": 1}}})", "base.json", errors));
        EXPECT_FALSE(library.LoadText(c.text, "test.json", errors));
        // Exactly one error: a fault must not draw follow-on reports. Fatal, since front() needs
        // an entry.
        ASSERT_EQ(errors.Count(), 1u) << errors.Text();
        EXPECT_EQ(errors.List().front().Text(), c.message);
        // Still only "Run" from base.json. Even a sound clip "A" is dropped when the fault lies in
        // the file's sets.
        EXPECT_EQ(library.ClipCount(), 1u);  // nothing of a bad file is kept
    }
}

// Like a scene file, a bad animation file is reported whole: one fault does not hide the next.
TEST(AnimationData, EveryFaultOfAFileIsReported) {
    AnimationLibrary library;
    DataErrors errors;
    EXPECT_FALSE(library.LoadText(R"({"clips": {
        "A": {"length": 0, "loop": 1, "parts": {"Arm": {"turn": []}}},
        "B": {"length": 1, "events": [{"time": 3, "operation": "Falling"}]}},
      "sets": {"S": {"entry": "Walk", "states": {"Run": "A", "Hop": "C"}, "transitions": [
        {"from": "Run", "to": "Fly", "trigger": 4}]}}})",
                                  "test.json", errors));
    // Order matters here: clips come before sets, and a set's states before its entry, though the
    // entry is written first. State "Run" draws no error, because clip "A" counts as named even
    // with faults of its own.
    EXPECT_EQ(errors.Text(),
              "test.json: /clips/A/length: must be more than 0\n"
              "test.json: /clips/A/loop: expected true or false, found 1\n"
              "test.json: /clips/A/parts/Arm/turn: unknown key 'turn' in a part\n"
              "test.json: /clips/B/events/0/time: outside the clip (0 to 1)\n"
              "test.json: /clips/B/events/0/operation: expected \"Type.Operation\"\n"
              "test.json: /sets/S/states/Hop: no clip named \"C\"\n"
              "test.json: /sets/S/entry: no state named \"Walk\" in this set\n"
              "test.json: /sets/S/transitions/0/to: no state named \"Fly\" in this set\n"
              "test.json: /sets/S/transitions/0/trigger: expected a string, found 4\n");
    EXPECT_EQ(library.ClipCount(), 0u);
}

}  // namespace
}  // namespace kd
