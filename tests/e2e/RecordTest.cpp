// --record: a run's pointer written as an input script that plays the same run again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/KeepdashRun.h"

namespace kd::test {
namespace {

Json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return Json::parse(in, nullptr, false);
}

std::size_t Count(const Json& events, const std::string& kind) {
    std::size_t count = 0;
    for (const Json& event : events) {
        count += event.contains(kind) ? 1 : 0;
    }
    return count;
}

// A game played in the window, with the window's own frame times and a pause, replays headless
// from its recording alone: seed, size, every frame's time, the pointer's and the window's events.
TEST(Record, AWindowedGameReplaysHeadlessToTheSameTrace) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    const TempFolder dir("keepdash-e2e");
    WriteJson(dir.File("finger.json"), Json::parse(R"({"events": [
        {"t": 0.05, "press": [270, 500]},
        {"t": 0.08, "move": [200, 510]},
        {"t": 0.1, "release": [97, 525]},
        {"t": 0.2, "window": "pause"},
        {"t": 0.3, "window": "pause"},
        {"t": 0.32, "press": [270, 400]},
        {"t": 0.38, "release": [300, 800]}]})"));
    const RunResult windowed = RunKeepdashWith(
        Launch({"--size", "540x1170", "--seconds", "2", "--seed", "3", "--prefs",
                dir.File("window.sqlite3"), "--input", dir.File("finger.json"), "--record",
                dir.File("recording.json"), "--trace", dir.File("window.trace")},
               {}, false));
    ASSERT_EQ(windowed.status, 0) << windowed.output;
    const Json recording = ReadJson(dir.File("recording.json"));
    ASSERT_TRUE(recording.is_object());
    EXPECT_EQ(recording.value("seed", 0), 3);
    // The window's frames come as fast as the display takes them: the run is timed, not counted,
    // and long enough for every event of the script to fall within it on a fast display and under
    // an emulator, whose frames are cut to a third of a second each.
    ASSERT_GT(recording.value("frames", 0), 0);
    EXPECT_EQ(recording["frameTimes"].size(), recording.value("frames", 0u))
        << "the window's measured frame times";
    EXPECT_EQ(Count(recording["events"], "press"), 2u);
    EXPECT_EQ(Count(recording["events"], "release"), 2u);
    EXPECT_GE(Count(recording["events"], "window"), 2u) << "the pause and the resume";

    const RunResult replay =
        RunKeepdash({"--input", dir.File("recording.json"), "--prefs", dir.File("replay.sqlite3"),
                     "--trace", dir.File("replay.trace")});
    ASSERT_EQ(replay.status, 0) << replay.output;
    const std::vector<Json> played = ReadTrace(dir.File("window.trace"));
    const std::vector<Json> replayed = ReadTrace(dir.File("replay.trace"));
    ASSERT_FALSE(Events(played, "sceneLoad").empty());
    EXPECT_EQ(played, replayed);
}

// A headless game of the built-in player, begun on a store with money in it, replays without
// the player, the seed or the store: the recording carries them.
TEST(Record, AHeadlessRecordingCarriesTheSeedAndTheStoresValues) {
    const TempFolder dir("keepdash-e2e");
    const RunResult played =
        RunKeepdash({"--autoplay", "--seconds", "40", "--seed", "5", "--set", "money=500",
                     "--prefs", dir.File("played.sqlite3"), "--record", dir.File("recording.json"),
                     "--trace", dir.File("played.trace"), "--report"});
    ASSERT_EQ(played.status, 0) << played.output;
    const Json recording = ReadJson(dir.File("recording.json"));
    EXPECT_EQ(recording["set"].value("money", 0), 500);
    EXPECT_DOUBLE_EQ(recording.value("dt", 0.0), 1.0 / 60.0) << "alike frames: one frame time";
    EXPECT_GT(Count(recording["events"], "release"), 0u) << "the built-in player threw";

    const RunResult replay =
        RunKeepdash({"--input", dir.File("recording.json"), "--prefs", dir.File("replay.sqlite3"),
                     "--trace", dir.File("replay.trace"), "--report"});
    ASSERT_EQ(replay.status, 0) << replay.output;
    EXPECT_EQ(ReadTrace(dir.File("played.trace")), ReadTrace(dir.File("replay.trace")));
    EXPECT_EQ(played.report, replay.report);
}

}  // namespace
}  // namespace kd::test
