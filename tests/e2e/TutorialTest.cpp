// The tutorial, played through input scripts: the lesson waits for the first throw with the
// waves and the ring held, each card holds the game until its "Got it", Skip ends the teaching for
// good, and a run without --tutorial teaches nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"
#include "tests/e2e/KeepdashRun.h"

namespace kd::test {
namespace {

// The matches keep the trace's order, so index 0 is the earliest step in that state. A line
// without a state reads as "" and is left out.
std::vector<Json> TutorialSteps(const std::vector<Json>& trace, const std::string& state) {
    std::vector<Json> found;
    for (const Json& line : Events(trace, "tutorial")) {
        if (line.value("state", "") == state) {
            found.push_back(line);
        }
    }
    return found;
}

// A throw at 3 s (the first soldier of seed 3 walks into the parked hero), then "Got it" tapped
// every second and a half.
Json ThrowThenReadEveryCard() {
    // The drag runs from x 270 to x 97 within a tenth of a second, with one move between press and
    // release.
    Json events = Json::array({{{"t", 3.0}, {"press", {270, 500}}},
                               {{"t", 3.05}, {"move", {200, 510}}},
                               {{"t", 3.1}, {"release", {97, 525}}}});
    // The taps fall at 4.0, 5.5 and so on up to 59.5, 38 in all, so a card that comes up late in
    // the run still gets one.
    for (double t = 4.0; t < 60.0; t += 1.5) {
        events.push_back({{"t", t}, {"tap", "Tutorial Button"}});
    }
    return {{"events", events}};
}

TEST(Tutorial, TheLessonWaitsForTheFirstThrowAndEachCardHoldsTheGameUntilRead) {
    const TempFolder dir("keepdash-tutorial");
    WriteJson(dir.File("input.json"), ThrowThenReadEveryCard());
    const RunResult run = RunKeepdash({"--tutorial", "--seed", "3", "--seconds", "60", "--prefs",
                                       dir.File("prefs.sqlite3"), "--input", dir.File("input.json"),
                                       "--trace", dir.File("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<Json> trace = ReadTrace(dir.File("trace.jsonl"));
    const std::vector<Json> shown = TutorialSteps(trace, "shown");
    // The indexing below needs two entries, and the third makes sure that the loop over the later
    // cards sees more than the ring's.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0].value("step", ""), "throw");
    EXPECT_EQ(shown[1].value("step", ""), "ring");
    const std::vector<Json> done = TutorialSteps(trace, "done");
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done[0].value("step", ""), "throw");
    const std::vector<Json> spawns = Events(trace, "spawn");
    ASSERT_FALSE(spawns.empty());
    EXPECT_GE(spawns.front().value("frame", 0), done[0].value("frame", 0))
        << "no enemy comes before the first throw";
    const std::vector<Json> holds = Events(trace, "ringHold");
    ASSERT_EQ(holds.size(), 2u);
    // The two fallbacks differ on purpose here and below: if both lines lacked a frame, -1 against
    // 0 would still fail. The hold's value likewise falls back to the opposite of what is
    // expected.
    EXPECT_EQ(holds[0].value("frame", -1), shown[0].value("frame", 0));
    EXPECT_TRUE(holds[0].value("value", false));
    EXPECT_EQ(holds[1].value("frame", -1), done[0].value("frame", 0));
    EXPECT_FALSE(holds[1].value("value", true));
    std::vector<float> heldRing;
    std::vector<float> freeRing;
    for (const Json& circle : Events(trace, "circle")) {
        // The frame in which the throw's step is done is the border: circles traced before it
        // belong to the held ring, those in it or later to the free one.
        const bool held = circle.value("frame", 0) < done[0].value("frame", 0);
        (held ? heldRing : freeRing).push_back(circle.value("x", 0.0f));
    }
    // Comparing first with last, or first with second, says nothing about a single entry, so each
    // list must have two.
    ASSERT_GE(heldRing.size(), 2u);
    EXPECT_EQ(heldRing.front(), heldRing.back()) << "the ring waits with the waves";
    ASSERT_GE(freeRing.size(), 2u);
    EXPECT_LT(freeRing[1], freeRing[0]) << "and shrinks once the hero is thrown";
    // Every card after the throw's hint pauses the game in its frame, and its "Got it" lifts it.
    for (std::size_t i = 1; i < shown.size(); ++i) {
        bool held = false;
        for (const Json& pause : Events(trace, "pause")) {
            // One pause line with the value true in the card's own frame is enough; the pause
            // lines of other cards and the lifting ones do not match.
            held = held || (pause.value("frame", 0) == shown[i].value("frame", -1) &&
                            pause.value("value", false));
        }
        EXPECT_TRUE(held) << shown[i];
    }
    EXPECT_EQ(done.size(), shown.size()) << "every card read";
    // The run has ended by now, so this reads what it left in the file.
    PreferenceStore store(dir.File("prefs.sqlite3"));
    EXPECT_GE(store.GetInt("TutorialLesson"), 3) << "the steps seen are remembered";
}

TEST(Tutorial, SkipEndsTheTeachingForGoodAndPlainRunsTeachNothing) {
    const TempFolder dir("keepdash-tutorial");
    WriteJson(dir.File("input.json"), {{"events", {{{"t", 1.0}, {"tap", "Skip Hint"}}}}});
    // Both runs below share these paths. The second has to find the preferences the first one
    // saved, and as its trace goes to the same file, the first trace is read before it starts.
    const std::vector<std::string> common{"--seed",    "3",
                                          "--seconds", "20",
                                          "--prefs",   dir.File("prefs.sqlite3"),
                                          "--trace",   dir.File("trace.jsonl")};
    std::vector<std::string> skipping{"--tutorial", "--input", dir.File("input.json")};
    skipping.insert(skipping.end(), common.begin(), common.end());
    ASSERT_EQ(RunKeepdash(skipping).status, 0);
    std::vector<Json> trace = ReadTrace(dir.File("trace.jsonl"));
    const std::vector<Json> skipped = TutorialSteps(trace, "skipped");
    // A single "skipped" line is expected, for the step on show, although the skip marks the later
    // lessons as well.
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].value("step", ""), "throw");
    EXPECT_FALSE(Events(trace, "spawn").empty()) << "the waves come once the lesson is skipped";
    {
        // The inner block closes the store before the next run opens the same file.
        PreferenceStore store(dir.File("prefs.sqlite3"));
        for (const char* key : {"TutorialLesson", "TutorialArchers", "TutorialTrolls",
                                "TutorialReward", "TutorialWater"}) {
            EXPECT_NE(store.GetInt(key), 0) << key;
        }
    }
    // This run gets no input script, so nothing taps Skip: the silence can come only from the
    // saved preferences.
    std::vector<std::string> again{"--tutorial"};
    again.insert(again.end(), common.begin(), common.end());
    ASSERT_EQ(RunKeepdash(again).status, 0);
    EXPECT_TRUE(Events(ReadTrace(dir.File("trace.jsonl")), "tutorial").empty()) << "for good";

    // A new folder means preferences with no lesson marked as seen, so the missing flag alone
    // accounts for the absence of tutorial lines.
    const TempFolder fresh("keepdash-tutorial");
    ASSERT_EQ(RunKeepdash({"--seed", "3", "--seconds", "20", "--prefs", fresh.File("p.sqlite3"),
                           "--trace", fresh.File("trace.jsonl")})
                  .status,
              0);
    trace = ReadTrace(fresh.File("trace.jsonl"));
    EXPECT_TRUE(Events(trace, "tutorial").empty()) << "a headless run teaches only when asked";
    EXPECT_FALSE(Events(trace, "spawn").empty());
}

}  // namespace
}  // namespace kd::test
