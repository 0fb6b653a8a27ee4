// The real game through the headless program: whole levels with the shipped data.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"
#include "tests/e2e/KeepdashRun.h"

namespace kd::test {
namespace {

double Scaled(const Json& line) {
    return line.value("scaled", -1.0);
}

// A level's line of the autoplay demo: "level L: won after T s, money M (R s real)".
struct LevelLine {
    int level = -1;
    bool won = false;
    double seconds = 0.0;
    int money = -1;
};

std::vector<LevelLine> LevelLines(const std::string& output) {
    std::vector<LevelLine> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        LevelLine parsed;
        char outcome[8] = {};
        if (std::sscanf(line.c_str(), "level %d: %7s after %lf s, money %d", &parsed.level, outcome,
                        &parsed.seconds, &parsed.money) == 4) {
            parsed.won = std::string(outcome) == "won";
            found.push_back(parsed);
        }
    }
    return found;
}

std::vector<double> SpawnTimes(const std::vector<Json>& trace, const std::string& kind) {
    std::vector<double> times;
    for (const Json& spawn : Events(trace, "spawn")) {
        if (spawn.value("kind", "") == kind) {
            times.push_back(Scaled(spawn));
        }
    }
    return times;
}

TEST(EndToEnd, AnIdleLevelZeroIsLostWithTheWaveScheduleAndCastleHits) {
    const TempFolder dir("keepdash-e2e");
    const RunResult run = RunKeepdash({"--seed", "3", "--prefs", dir.File("prefs.sqlite3"),
                                       "--trace", dir.File("trace.jsonl"), "--report"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.report.value("outcome", ""), "lost");
    EXPECT_EQ(run.report.value("level", -1), 0);
    const double lostAfter = run.report.value("scaledSeconds", 0.0);
    EXPECT_GE(lostAfter, 35.0);
    EXPECT_LE(lostAfter, 120.0);
    ASSERT_EQ(run.report["levels"].size(), 1u) << run.report.dump();
    EXPECT_EQ(run.report["levels"][0].value("outcome", ""), "lost");
    EXPECT_NEAR(run.report["levels"][0].value("realSeconds", 0.0),
                run.report["levels"][0].value("scaledSeconds", -1.0), 1e-6)
        << "no slow motion in an idle level";

    const std::vector<Json> trace = ReadTrace(dir.File("trace.jsonl"));
    // Soldiers from the first frame every 3 s, archers from 3 s; a second soldier stream at 30 s.
    const std::vector<double> soldiers = SpawnTimes(trace, "soldier");
    const std::vector<double> archers = SpawnTimes(trace, "archer");
    ASSERT_GE(soldiers.size(), 3u);
    ASSERT_GE(archers.size(), 2u);
    EXPECT_LT(soldiers[0], 0.1);
    EXPECT_NEAR(soldiers[1], 3.0, 0.1);
    EXPECT_NEAR(soldiers[2], 6.0, 0.1);
    EXPECT_NEAR(archers[0], 3.0, 0.1);
    EXPECT_NEAR(archers[1], 6.0, 0.1);
    if (lostAfter > 31.0) {
        const auto near30 = std::count_if(soldiers.begin(), soldiers.end(),
                                          [](double t) { return t > 29.9 && t < 30.2; });
        EXPECT_EQ(near30, 2) << "the second stream joins the first at 30 s";
    }
    EXPECT_TRUE(SpawnTimes(trace, "troll").empty()) << "no trolls before level 2";

    int castleHits = 0;
    for (const Json& scaling : Events(trace, "scaling")) {
        if (std::abs(scaling.value("value", 0.0) - 0.9) < 1e-6) {
            ++castleHits;
        }
    }
    EXPECT_GT(castleHits, 0) << "soldiers reached the castle";
    const std::vector<Json> flags = Events(trace, "flag");
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(flags.back().value("name", ""), "Lost");
}

// The first soldier (seed 3) comes from the south-west; a short drag to the left parks the hero on
// its path, and it walks into his blade.
TEST(EndToEnd, AScriptedThrowAtTheFirstSoldierKillsIt) {
    const TempFolder dir("keepdash-e2e");
    WriteJson(dir.File("input.json"), Json::parse(R"({"events": [
        {"t": 1.0, "press": [270, 500]},
        {"t": 1.05, "move": [200, 510]},
        {"t": 1.1, "release": [97, 525]}]})"));
    const RunResult run =
        RunKeepdash({"--seed", "3", "--seconds", "50", "--prefs", dir.File("prefs.sqlite3"),
                     "--input", dir.File("input.json"), "--trace", dir.File("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<Json> trace = ReadTrace(dir.File("trace.jsonl"));
    const std::vector<Json> spawns = Events(trace, "spawn");
    ASSERT_FALSE(spawns.empty());
    const Json firstSpawn = spawns.front()["position"];

    const std::vector<Json> deaths = Events(trace, "death");
    ASSERT_FALSE(deaths.empty());
    const Json& kill = deaths.front();
    EXPECT_EQ(kill.value("by", ""), "hero");
    EXPECT_EQ(kill.value("kind", ""), "soldier");
    // On the first soldier's straight line to the castle axis.
    const Json at = kill["position"];
    const double cross = firstSpawn[0].get<double>() * at[2].get<double>() -
                         firstSpawn[2].get<double>() * at[0].get<double>();
    EXPECT_NEAR(cross, 0.0, 0.05);

    const auto sameFrame = [&](const std::string& event) {
        for (const Json& line : Events(trace, event)) {
            if (line.value("frame", 0) == kill.value("frame", -1)) {
                return line;
            }
        }
        return Json();
    };
    EXPECT_NEAR(sameFrame("scaling").value("value", 0.0), 1.2, 1e-6) << "the ring grows";
    EXPECT_FALSE(sameFrame("drop").is_null()) << "the soldier drops a coin or a reward";
    EXPECT_EQ(sameFrame("streak").value("value", 0), 1);
    EXPECT_FALSE(sameFrame("poolTake").is_null()) << "a slash effect is taken from its pool";
}

// With seed 36 an enemy that walks into the idle hero at 34.5 s drops a combo reward, which
// flies over him (the patches and figures of the field draw from the same generator, so the
// seed moves with them): he picks it up, its button pops up, and the script taps it. The combo's
// dash through the points around the castle cuts down the soldiers near them.
TEST(EndToEnd, AScriptedTapOnTheComboButtonAfterARewardDashesThroughTheEnemiesNearTheCastle) {
    const TempFolder dir("keepdash-e2e");
    WriteJson(dir.File("input.json"),
              Json::parse(R"({"events": [{"t": 36.0, "tap": "Combo Button"}]})"));
    const RunResult run =
        RunKeepdash({"--seed", "36", "--seconds", "40", "--prefs", dir.File("prefs.sqlite3"),
                     "--input", dir.File("input.json"), "--trace", dir.File("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<Json> trace = ReadTrace(dir.File("trace.jsonl"));
    const std::vector<Json> abilities = Events(trace, "ability");
    ASSERT_EQ(abilities.size(), 3u);
    for (std::size_t i = 0; i < abilities.size(); ++i) {
        EXPECT_EQ(abilities[i].value("kind", ""), "combo");
        EXPECT_EQ(abilities[i].value("state", ""), (std::array{"opened", "used", "ended"}[i]));
    }
    const std::vector<Json> drops = Events(trace, "drop");
    EXPECT_TRUE(std::ranges::any_of(drops, [&](const Json& drop) {
        return drop.value("type", 0) == 1 && Scaled(drop) < Scaled(abilities[0]) &&
               Scaled(drop) > Scaled(abilities[0]) - 1.0;
    })) << "a combo reward dropped just before";
    EXPECT_GE(abilities[1].value("real", 0.0), 36.0) << "used by the tap";
    EXPECT_NEAR(Scaled(abilities[2]) - Scaled(abilities[1]), 0.75, 0.05)
        << "five points, 0.15 s each";

    const std::vector<Json> deaths = Events(trace, "death");
    const auto cut = std::ranges::count_if(deaths, [&](const Json& death) {
        return death.value("by", "") == "hero" && Scaled(death) > Scaled(abilities[1]) &&
               Scaled(death) <= Scaled(abilities[2]);
    });
    EXPECT_GE(cut, 3) << "cut down on the dash";
}

TEST(EndToEnd, SeededProgressSurvivesALossAndARestartAndANewProcessStartsFromIt) {
    const TempFolder dir("keepdash-e2e");
    const std::string prefs = dir.File("prefs.sqlite3");
    // The lose screen's button is tapped every few seconds; it is only there after the loss.
    Json taps = Json::array();
    for (int t = 40; t < 170; t += 4) {
        taps.push_back({{"t", t}, {"tap", "Lose Screen Button"}});
    }
    WriteJson(dir.File("input.json"), {{"events", taps}});
    const RunResult lost = RunKeepdash({"--prefs",   prefs,
                                        "--set",     "LevelValue=1",
                                        "--set",     "money=300",
                                        "--set",     "weaponValue=1",
                                        "--set",     "partValue=1",
                                        "--set",     "_pricesWValue=1",
                                        "--set",     "_pricesCValue=1",
                                        "--seconds", "170",
                                        "--input",   dir.File("input.json"),
                                        "--trace",   dir.File("trace.jsonl")});
    ASSERT_EQ(lost.status, 0) << lost.output;
    const std::vector<Json> trace = ReadTrace(dir.File("trace.jsonl"));
    const std::vector<Json> flags = Events(trace, "flag");
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(flags.front().value("name", ""), "Lost");
    const std::vector<Json> loads = Events(trace, "sceneLoad");
    ASSERT_GE(loads.size(), 3u) << "boot, the level, and the restart after the loss";
    EXPECT_GT(Scaled(loads[2]), Scaled(flags.front()));
    {
        const PreferenceStore store(prefs);
        EXPECT_EQ(store.GetInt("LevelValue"), 1);
        EXPECT_EQ(store.GetInt("money"), 300);
        EXPECT_EQ(store.GetInt("weaponValue"), 1);
        EXPECT_EQ(store.GetInt("partValue"), 1);
        EXPECT_EQ(store.GetInt("_pricesWValue"), 1);
        EXPECT_EQ(store.GetInt("_pricesCValue"), 1);
    }
    const RunResult next = RunKeepdash({"--prefs", prefs, "--frames", "10", "--report"});
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(next.report.value("level", -1), 1);
    EXPECT_EQ(next.report.value("money", -1), 300);
}

// The built-in player on the shipped data: level 0 is won for nearly every seed in two to four
// minutes of real time, and the progress it was won with is what the store keeps and
// what the next run starts from.
// Level 4 with trolls: the built-in player hits them, they fall, and each goes back to the troll
// pool, which hands out only a copy waiting in it.
TEST(EndToEnd, TrollsAreHitKilledAndGivenBackAndNoneIsHandedOutTwice) {
    const TempFolder dir("keepdash-e2e");
    const RunResult run = RunKeepdash({"--autoplay", "--levels", "1", "--set", "LevelValue=4",
                                       "--seed", "2", "--prefs", dir.File("prefs.sqlite3"),
                                       "--trace", dir.File("trace.jsonl"), "--report"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<Json> trace = ReadTrace(dir.File("trace.jsonl"));
    const auto trolls = [&](const std::string& event) {
        return std::count_if(trace.begin(), trace.end(), [&](const Json& line) {
            return line.value("event", "") == event && line.value("kind", "") == "troll";
        });
    };
    EXPECT_GT(trolls("spawn"), 5);
    EXPECT_GT(trolls("hit"), trolls("death")) << "trolls take several hits";
    const bool wornDown = std::any_of(trace.begin(), trace.end(), [](const Json& line) {
        return line.value("event", "") == "hit" && line.value("by", "") == "hero" &&
               line.value("health", 10) <= 2;
    });
    EXPECT_TRUE(wornDown) << "the hero comes back at a troll until it is all but down";
    EXPECT_GT(trolls("death"), 3);

    std::map<int, bool> waiting;  // troll copy of this scene: in its pool
    int givenBack = 0;
    int takenAgain = 0;
    for (const Json& line : trace) {
        if (line.value("event", "") == "sceneLoad") {
            waiting.clear();  // a new scene, new pools
        }
        if (line.value("kind", "") != "Troll") {
            continue;
        }
        const int copy = line.value("copy", -1);
        const std::string event = line.value("event", "");
        if (event == "poolGiveBack") {
            EXPECT_FALSE(waiting[copy]) << "troll " << copy << " given back twice";
            waiting[copy] = true;
            givenBack += Scaled(line) > 1.0 ? 1 : 0;
        } else if (event == "poolTake") {
            const bool known = waiting.count(copy) > 0;
            EXPECT_TRUE(!known || waiting[copy]) << "troll " << copy << " handed out twice";
            takenAgain += known && Scaled(line) > 1.0 && givenBack > 0 ? 1 : 0;
            waiting[copy] = false;
        }
    }
    EXPECT_GT(givenBack, 3) << "fallen trolls go back to their pool";
    EXPECT_GT(takenAgain, 0) << "and come out again";
}

// Over four level-0 runs the built-in player picks up rewards of every kind and taps each
// ability's button, only while it is shown.
TEST(EndToEnd, TheBuiltInPlayerPicksUpRewardsAndUsesEachAbility) {
    constexpr int kSeeds = 4;
    const TempFolder dir("keepdash-e2e");
    std::vector<std::vector<std::string>> runs;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const std::string name = std::to_string(seed);
        runs.push_back({"--autoplay", "--levels", "1", "--seed", name, "--prefs",
                        dir.File("prefs" + name + ".sqlite3"), "--trace",
                        dir.File("trace" + name + ".jsonl")});
    }
    const std::vector<RunResult> results = RunKeepdashTogether(runs);
    std::map<std::string, int> used;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_EQ(results[static_cast<std::size_t>(seed - 1)].status, 0);
        std::map<std::string, int> shown;  // buttons shown, by kind
        for (const Json& line :
             Events(ReadTrace(dir.File("trace" + std::to_string(seed) + ".jsonl")), "ability")) {
            const std::string kind = line.value("kind", "");
            const std::string state = line.value("state", "");
            if (state == "opened") {
                shown[kind] = 1;
            } else if (state == "used") {
                EXPECT_EQ(shown[kind], 1) << kind << " tapped while hidden";
                shown[kind] = 0;
                ++used[kind];
            }
        }
    }
    for (const char* kind : {"combo", "vacuum", "shock"}) {
        EXPECT_GE(used[kind], 1) << kind;
    }
}

TEST(EndToEnd, TheBuiltInPlayerWinsLevelZeroAndTheNextRunStartsLevelOneWithItsProgress) {
    constexpr int kSeeds = 10;
    const TempFolder dir("keepdash-e2e");
    std::vector<std::vector<std::string>> runs;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        runs.push_back({"--autoplay", "--levels", "1", "--report", "--seed", std::to_string(seed),
                        "--prefs", dir.File("prefs" + std::to_string(seed) + ".sqlite3")});
    }
    const std::vector<RunResult> results = RunKeepdashTogether(runs);

    int wins = 0;
    int firstWin = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const RunResult& run = results[static_cast<std::size_t>(seed - 1)];
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<LevelLine> levels = LevelLines(run.output);
        if (levels.size() != 1 || !levels[0].won) {
            continue;
        }
        ++wins;
        firstWin = firstWin == 0 ? seed : firstWin;
        EXPECT_EQ(levels[0].level, 0);
        // Two to four minutes as the player waits them, slow motion and all.
        ASSERT_EQ(run.report["levels"].size(), 1u) << run.report.dump();
        const double realSeconds = run.report["levels"][0].value("realSeconds", 0.0);
        EXPECT_GE(realSeconds, 120.0);
        EXPECT_LE(realSeconds, 240.0);

        // The run stops in level 1's first frames: its report is the progress carried over.
        const Json& report = run.report;
        EXPECT_EQ(report.value("level", -1), 1);
        // Coins picked up between the win and "Next level" still count.
        EXPECT_GE(report.value("money", -1), levels[0].money);
        EXPECT_EQ(report.value("weapon", -1), 1) << "level 0 asks for one sword";
        EXPECT_EQ(report.value("castle", -1), 1) << "and one castle part";
        const PreferenceStore store(runs[static_cast<std::size_t>(seed - 1)].back());
        EXPECT_EQ(store.GetInt("LevelValue"), 1);
        EXPECT_EQ(store.GetInt("LevelIndex"), 1);
        EXPECT_EQ(store.GetInt("money"), report.value("money", -1));
        EXPECT_EQ(store.GetInt("weaponValue"), report.value("weapon", -1));
        EXPECT_EQ(store.GetInt("partValue"), report.value("castle", -1));
    }
    EXPECT_GE(wins, 9) << "of " << kSeeds << " seeds";
    ASSERT_GT(firstWin, 0);

    const Json& won = results[static_cast<std::size_t>(firstWin - 1)].report;
    const RunResult next =
        RunKeepdash({"--prefs", runs[static_cast<std::size_t>(firstWin - 1)].back(), "--frames",
                     "10", "--report"});
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(next.report.value("outcome", ""), "running");
    ASSERT_EQ(next.report["levels"].size(), 1u) << next.report.dump();
    EXPECT_EQ(next.report["levels"][0].value("outcome", ""), "running");
    for (const char* key : {"level", "money", "weapon", "castle"}) {
        EXPECT_EQ(next.report.value(key, -1), won.value(key, -2)) << key;
    }
}

// "LevelIndex" counts every level gone on from whatever it held, and the store follows the
// levels one by one. The report lists each level played as the demo's lines tell it, with its
// length in real seconds, which slow motion only stretches, and no entry for the level the run
// stopped in as it began.
TEST(EndToEnd, LevelIndexGrowsByOneForEachLevelGoneOn) {
    const TempFolder dir("keepdash-e2e");
    const std::string prefs = dir.File("prefs.sqlite3");
    const RunResult run =
        RunKeepdash({"--autoplay", "--levels", "2", "--seed", "2", "--prefs", prefs, "--set",
                     "LevelIndex=40", "--trace", dir.File("trace.jsonl"), "--report"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelLine> levels = LevelLines(run.output);
    ASSERT_EQ(levels.size(), 2u) << run.output;
    EXPECT_EQ(levels[0].level, 0);
    EXPECT_EQ(levels[1].level, 1);
    EXPECT_TRUE(levels[0].won && levels[1].won);

    const Json& played = run.report["levels"];
    ASSERT_EQ(played.size(), levels.size()) << run.report.dump();
    double realTotal = 0.0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("level entry " + std::to_string(i));
        EXPECT_EQ(played[i].value("level", -1), levels[i].level);
        EXPECT_EQ(played[i].value("outcome", ""), "won");
        EXPECT_NEAR(played[i].value("scaledSeconds", 0.0), levels[i].seconds, 0.05);
        EXPECT_GE(played[i].value("realSeconds", 0.0), played[i].value("scaledSeconds", 0.0));
        EXPECT_EQ(played[i].value("money", -1), levels[i].money);
        realTotal += played[i].value("realSeconds", 0.0);
    }
    EXPECT_LE(realTotal, run.report.value("realSeconds", 0.0));

    std::vector<long long> indexWrites;
    for (const Json& write : Events(ReadTrace(dir.File("trace.jsonl")), "storeWrite")) {
        if (write.value("key", "") == "LevelIndex") {
            indexWrites.push_back(write.value("value", -1LL));
        }
    }
    EXPECT_EQ(indexWrites, (std::vector<long long>{41, 42}));
    const PreferenceStore store(prefs);
    EXPECT_EQ(store.GetInt("LevelIndex"), 42);
    EXPECT_EQ(store.GetInt("LevelValue"), 2);
}

// After the last level the game starts again at level 0 with everything bought: a free press on
// each buy button still has to come before the level can be finished, and the shop's button
// stays up while nothing in it can be bought.
TEST(EndToEnd, TheBuiltInPlayerWinsALevelOfTheSecondRoundWithEverythingBought) {
    const TempFolder dir("keepdash-e2e");
    const RunResult run = RunKeepdash(
        {"--autoplay", "--seed", "3", "--report", "--prefs", dir.File("prefs.sqlite3"), "--set",
         "LevelIndex=5", "--set", "money=100", "--set", "weaponValue=5", "--set", "partValue=5",
         "--set", "_pricesWValue=5", "--set", "_pricesCValue=5"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelLine> levels = LevelLines(run.output);
    ASSERT_EQ(levels.size(), 1u) << run.output;
    EXPECT_TRUE(levels[0].won);
    EXPECT_EQ(run.report.value("weapon", -1), 5);
    EXPECT_EQ(run.report.value("castle", -1), 5);
}

}  // namespace
}  // namespace kd::test
