// The trace's lines for rules that show nowhere else: ragdolls, patches, pickups, shakes, pops,
// kings, refused throws, keys in input scripts, headless pictures and snapshots.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/KeepdashRun.h"

namespace kd::test {
namespace {

// Level index 4 played by the built-in player: trolls (kings among them), ragdolls, every
// ability, water and dirt patches, drops kept on the field.
class TrollLevelTrace : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, so one run of the game serves
    // them all. The tests only read the trace it leaves, so none depends on another having gone
    // first.
    static void SetUpTestSuite() {
        static TempFolder folder("keepdash-trace-events");
        ASSERT_TRUE(folder.Made());
        const RunResult run = RunKeepdash({"--autoplay", "--levels", "1", "--seed", "4", "--set",
                                           "LevelValue=4", "--prefs", folder.File("p.sqlite3"),
                                           "--trace", folder.File("trace.jsonl")});
        ASSERT_EQ(run.status, 0) << run.output;
        trace_ = new std::vector<Json>(ReadTrace(folder.File("trace.jsonl")));
    }
    static const std::vector<Json>& Trace() { return *trace_; }
    static std::vector<Json>* trace_;
};
std::vector<Json>* TrollLevelTrace::trace_ = nullptr;

TEST_F(TrollLevelTrace, TrollSpawnsSayKingAndOthersDoNot) {
    int kings = 0;
    for (const Json& spawn : Events(Trace(), "spawn")) {
        // The comparison holds both ways: a troll without the field fails, and so does another
        // kind that carries it, even with the value false.
        ASSERT_EQ(spawn.contains("king"), spawn["kind"] == "troll") << spawn;
        kings += spawn.value("king", false) ? 1 : 0;
    }
    // The loop above would also pass if each troll said false, so at least one has to be a real
    // king.
    EXPECT_GT(kings, 0);
}

TEST_F(TrollLevelTrace, RagdollsCountUpAndDownWithinTheBound) {
    const std::vector<Json> ragdolls = Events(Trace(), "ragdoll");
    ASSERT_FALSE(ragdolls.empty());
    // The test keeps its own count and its own state per copy, and holds the trace's numbers
    // against them. A copy not met before reads as false in the map, so its first line may be
    // "down" but not "up".
    int down = 0;
    std::map<int, bool> copyDown;
    for (const Json& line : ragdolls) {
        const int copy = line["copy"].get<int>();
        ASSERT_GE(copy, 0) << line;
        if (line["state"] == "down") {
            ASSERT_FALSE(copyDown[copy]) << "a copy fell twice in one life: " << line;
            copyDown[copy] = true;
            ++down;
        } else if (line["state"] == "up") {
            ASSERT_TRUE(copyDown[copy]) << "a copy stood up that was not down: " << line;
            copyDown[copy] = false;
            --down;
        } else {
            ASSERT_EQ(line["state"], "bound");
            ASSERT_EQ(line["down"].get<int>(), 4) << "the bound is reached only at the limit";
            // A "bound" line changes no copy, so it skips the comparison with the running count
            // and the check of the character.
            continue;
        }
        // The line's number includes its own change: the first fall reports 1, a second copy
        // falling reports 2, and one of them standing up reports 1 again.
        ASSERT_EQ(line["down"].get<int>(), down) << line;
        ASSERT_LE(down, 4) << "more ragdolls down than the bound";
        ASSERT_EQ(line["character"], "Troll");
    }
}

TEST_F(TrollLevelTrace, PatchesAreShownTenSecondsThenHiddenWhereTheyWere) {
    std::map<std::string, Json> shown;  // by position: each patch is where it was shown
    int cycles = 0;
    for (const Json& patch : Events(Trace(), "patch")) {
        // The position's JSON text is the key, so a hidden line finds its showing only if both
        // print the very same numbers.
        const std::string at = patch["position"].dump();
        if (patch["state"] == "shown") {
            ASSERT_TRUE(patch["kind"] == "water" || patch["kind"] == "dirt") << patch;
            shown[at] = patch;
            continue;
        }
        // This has to come before the lookups below: indexing the map with an unknown position
        // would add an empty entry, and reading a number from that throws.
        ASSERT_TRUE(shown.count(at)) << "hidden where none was shown: " << patch;
        // A patch shown at 5.0 must be hidden between 15.15 and 15.25 on the scaled clock.
        EXPECT_NEAR(patch["scaled"].get<double>() - shown[at]["scaled"].get<double>(), 10.2, 0.05);
        EXPECT_EQ(patch["heading"], shown[at]["heading"]);
        EXPECT_EQ(patch["kind"], shown[at]["kind"]);
        // With the entry gone, a second "hidden" at this spot fails unless a new "shown" came
        // between. A patch still showing when the trace ends stays in the map and is not counted
        // as a cycle.
        shown.erase(at);
        ++cycles;
    }
    EXPECT_GT(cycles, 10);
}

TEST_F(TrollLevelTrace, EveryOpenedAbilityComesWithARewardPickupAndAPop) {
    // Lines are grouped by frame because the rule is about the same frame; the order of the
    // ability, its pickup and its pop within it does not matter.
    std::map<std::uint64_t, std::vector<Json>> byFrame;
    for (const Json& line : Trace()) {
        byFrame[line["frame"].get<std::uint64_t>()].push_back(line);
    }
    const auto has = [&](std::uint64_t frame, const std::string& event, const std::string& field,
                         const std::string& value) {
        for (const Json& line : byFrame[frame]) {
            // The event is compared first so that the field is read only from lines of that event.
            // Other lines may lack it, and indexing a constant object by a missing key is
            // undefined in nlohmann::json.
            if (line["event"] == event && line[field] == value) {
                return true;
            }
        }
        return false;
    };
    int opened = 0;
    for (const Json& ability : Events(Trace(), "ability")) {
        if (ability["state"] == "opened") {
            const auto frame = ability["frame"].get<std::uint64_t>();
            EXPECT_TRUE(has(frame, "pickup", "kind", "reward")) << ability;
            // A pop needs no further field to match, so the event's own name is passed again and
            // the second comparison is true whenever the first is.
            EXPECT_TRUE(has(frame, "pop", "event", "pop")) << ability;
            ++opened;
        }
    }
    EXPECT_GT(opened, 0);
    int masks = 0;
    for (const Json& pickup : Events(Trace(), "pickup")) {
        masks += pickup["kind"] == "mask" ? 1 : 0;
    }
    EXPECT_EQ(masks, 1) << "the won level's mask is taken once";
}

TEST_F(TrollLevelTrace, EachShockShakesTheCameraForOneSecond) {
    std::vector<double> starts;
    std::vector<double> ends;
    for (const Json& shake : Events(Trace(), "shake")) {
        (shake["state"] == "start" ? starts : ends).push_back(shake["scaled"].get<double>());
        // Both ends of a shake must carry the strength, since this stands outside the choice
        // between start and end.
        EXPECT_EQ(shake["strength"], Json::parse("[0.5,0.5,0.5]"));
    }
    int shocks = 0;
    for (const Json& ability : Events(Trace(), "ability")) {
        // The whole condition binds before the "?", so a shock adds 1 when it is used and nothing
        // for its other states, such as being opened.
        shocks += ability["kind"] == "shock" && ability["state"] == "used" ? 1 : 0;
    }
    // Equal counts rule out both a shock without a shake and a shake from some other cause.
    ASSERT_EQ(starts.size(), static_cast<std::size_t>(shocks));
    // The loop below indexes both lists by the same number, so they must be equally long. A shake
    // still running when the trace stops would fail here.
    ASSERT_EQ(ends.size(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // The i-th end is taken to close the i-th start: a shake begun at 12.00 has to end between
        // 11.98 + 1 and 12.02 + 1.
        EXPECT_NEAR(ends[i] - starts[i], 1.0, 0.02);
    }
}

TEST_F(TrollLevelTrace, ThrowsSayWhereAndRefusedReleasesWhy) {
    for (const Json& line : Events(Trace(), "throw")) {
        ASSERT_EQ(line["position"].size(), 3u) << line;
    }
    const std::vector<Json> refused = Events(Trace(), "throwRefused");
    ASSERT_FALSE(refused.empty());
    for (const Json& line : refused) {
        ASSERT_TRUE(line["why"] == "sliding" || line["why"] == "button") << line;
    }
    // A run in which no drop was moved passes, as the loop then has nothing to check; a move that
    // is reported must change the place.
    for (const Json& line : Events(Trace(), "dropMoved")) {
        EXPECT_NE(line["from"], line["to"]) << line;
    }
}

// Keys in a script, headless: F12 twice in one frame names two pictures apart and refuses both;
// Esc pauses and P goes on; the recording keeps the keys, and plays the same trace again.
TEST(TraceKeys, HeadlessKeysArePressedRecordedAndPicturesRefusedByName) {
    TempFolder folder("keepdash-trace-keys");
    ASSERT_TRUE(folder.Made());
    WriteJson(folder.File("keys.json"),
              Json::parse(R"({"events": [{"t": 1.0, "key": "F12"}, {"t": 1.0, "key": "F12"},
                                         {"t": 2.0, "key": "Esc"}, {"t": 3.0, "key": "P"}]})"));
    // Each name gets its own preferences, trace and recording, so the second run starts from no
    // saved state of the first. The input is a separate argument, which lets the first run's
    // recording be fed to the second.
    const auto run = [&](const std::string& input, const std::string& name) {
        return RunKeepdash({"--seconds", "4", "--input", folder.File(input), "--prefs",
                            folder.File(name + ".sqlite3"), "--trace", folder.File(name + ".jsonl"),
                            "--record", folder.File(name + ".rec.json"), "--trace-every", "60"});
    };
    ASSERT_EQ(run("keys.json", "first").status, 0);
    const std::vector<Json> trace = ReadTrace(folder.File("first.jsonl"));
    const std::vector<Json> pictures = Events(trace, "picture");
    ASSERT_EQ(pictures.size(), 2u);
    const std::string first = pictures[0]["name"];
    ASSERT_TRUE(first.starts_with("540x1170_") && first.ends_with(".png")) << first;
    // The four characters cut off are the ".png" checked just above: "540x1170_a.png" must be
    // followed by "540x1170_a_2.png".
    EXPECT_EQ(pictures[1]["name"], first.substr(0, first.size() - 4) + "_2.png");
    for (const Json& picture : pictures) {
        EXPECT_FALSE(picture["written"].get<bool>());
        EXPECT_NE(picture["error"].get<std::string>().find("headless"), std::string::npos);
    }
    const std::vector<Json> pauses = Events(trace, "pause");
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_TRUE(pauses[0]["value"].get<bool>());
    EXPECT_FALSE(pauses[1]["value"].get<bool>());

    std::ifstream recorded(folder.File("first.rec.json"));
    const Json recording = Json::parse(recorded);
    std::vector<std::string> keys;
    for (const Json& event : recording["events"]) {
        // Recorded events of other sorts are passed over; the keys must appear in the order
        // pressed, with the double F12 kept as two entries.
        if (event.contains("key")) {
            keys.push_back(event["key"]);
        }
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"F12", "F12", "Esc", "P"}));

    ASSERT_EQ(run("first.rec.json", "second").status, 0);
    const std::vector<Json> again = ReadTrace(folder.File("second.jsonl"));
    // Whole lines are compared, frame numbers included, so a replayed key that lands one frame
    // late fails.
    ASSERT_EQ(Events(again, "pause"), pauses);
    // Equal snapshots show that the field itself went the same way, not merely that the same keys
    // were pressed.
    EXPECT_EQ(Events(again, "snapshot"), Events(trace, "snapshot"));
}

TEST(TraceKeys, AKeyTheGameDoesNotAnswerIsAScriptError) {
    TempFolder folder("keepdash-trace-bad-key");
    ASSERT_TRUE(folder.Made());
    WriteJson(folder.File("keys.json"), Json::parse(R"({"events": [{"t": 1.0, "key": "F5"}]})"));
    const RunResult run = RunKeepdashCapturingErrors(
        {"--headless", "--seconds", "1", "--input", folder.File("keys.json")});
    EXPECT_NE(run.status, 0);
    // A failed run alone could have another cause, so the message must also point at the script's
    // "key" field.
    EXPECT_NE(run.errors.find("\"key\" wants"), std::string::npos) << run.errors;
}

// Snapshots come after every Nth frame, with the hero and the live enemies where they stand.
TEST(TraceSnapshot, EveryNthFrameListsTheHeroAndTheLiveEnemies) {
    TempFolder folder("keepdash-trace-snapshot");
    ASSERT_TRUE(folder.Made());
    ASSERT_EQ(RunKeepdash({"--autoplay", "--seconds", "30", "--prefs", folder.File("p.sqlite3"),
                           "--trace", folder.File("t.jsonl"), "--trace-every", "90"})
                  .status,
              0);
    const std::vector<Json> trace = ReadTrace(folder.File("t.jsonl"));
    const std::vector<Json> snapshots = Events(trace, "snapshot");
    // The run lasts 30 s at 60 frames a second, which is 1800 frames, and one snapshot per 90
    // frames makes 20.
    ASSERT_EQ(snapshots.size(), 20u);
    int spawned = 0;
    std::size_t seen = 0;  // enemies in the snapshots, all told
    for (const Json& line : trace) {
        // Spawns are added up in trace order, so each snapshot is held against the enemies that
        // had appeared by then and not against the run's total.
        spawned += line["event"] == "spawn" ? 1 : 0;
        if (line["event"] != "snapshot") {
            continue;
        }
        EXPECT_EQ(line["frame"].get<std::uint64_t>() % 90, 0u);
        EXPECT_EQ(line["hero"].size(), 3u);
        // A dying enemy is still on the field: only the spawned bound the listed.
        const std::size_t listed = line["soldiers"].size() + line["archers"].size();
        EXPECT_LE(listed, static_cast<std::size_t>(spawned));
        seen += listed;
    }
    // Empty lists would satisfy the bound above, so some snapshot has to name an enemy.
    EXPECT_GT(seen, 0u);
}

}  // namespace
}  // namespace kd::test
