// The pause in the shipped game: the built-in player plays a minute of level 0, the game pauses
// for five seconds and the paused screen's resume button lets it go on. The rest of the run is
// the run without the pause, frame for frame, shifted by the pause. A trip to the background
// saves the progress as a quit does. The shop and the settings hold the game as well.

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "game/GameManager.h"
#include "game/PauseController.h"
#include "platform/Operations.h"
#include "platform/store/PreferenceStore.h"
#include "tests/content/ShippedGame.h"

namespace kd::test {
namespace {

constexpr int kBefore = 3600;  // a minute of play
constexpr int kAfter = 3600;
constexpr int kPaused = 300;

struct PausedRun {
    std::vector<Json> trace;
    std::uint64_t pausedAt = 0;  // the last frame before the pause
};

// With `paused` 0 the same run goes on without a pause. The pause comes between two of the
// player's actions, with the pointer up, as a key or a lost focus would find it.
PausedRun Play(int paused) {
    TraceCapture capture;
    ShippedGame game(3);
    PausedRun run;
    game.FramesWhile([] { return true; }, kBefore);
    game.FramesWhile([&] { return game.world.Input().Held(); }, 600);
    run.pausedAt = game.world.FrameCount();
    if (paused > 0) {
        const std::uint64_t physicsSteps = game.world.PhysicsStepCount();
        const double scaled = game.world.Time();
        EXPECT_TRUE(Operations::InvokeFirstInWorld("PauseController.Pause", game.world));
        game.FramesWhile([] { return true; }, paused - 2, false);
        EXPECT_TRUE(game.world.FramePaused());
        EXPECT_TRUE(game.Tap("Resume Button")) << "the paused screen shows its button";
        EXPECT_EQ(game.world.PhysicsStepCount(), physicsSteps);
        EXPECT_EQ(game.world.Time(), scaled);
        EXPECT_FALSE(game.world.Paused()) << "the resume button works while paused";
    }
    game.FramesWhile([] { return true; }, kAfter);
    run.trace = capture.Lines();
    return run;
}

TEST(ShippedPause, TheRunGoesOnAsTheSameRunWithoutThePauseShiftedByIt) {
    const PausedRun paused = Play(kPaused);
    const PausedRun straight = Play(0);
    ASSERT_EQ(paused.pausedAt, straight.pausedAt);

    std::vector<Json> shifted;
    int pauseLines = 0;
    int pauseScreenLines = 0;
    for (Json line : paused.trace) {
        const std::uint64_t frame = line["frame"];
        // The shop holds the game too, in both runs alike; only the player's pause is extra.
        if (line["event"] == "pause" && frame >= paused.pausedAt &&
            frame <= paused.pausedAt + kPaused) {
            ++pauseLines;
            continue;
        }
        // The paused screen's own buttons come and go in the paused run only.
        if (line["event"] == "widget" && frame >= paused.pausedAt &&
            frame <= paused.pausedAt + kPaused) {
            ++pauseScreenLines;
            continue;
        }
        ASSERT_FALSE(frame > paused.pausedAt && frame <= paused.pausedAt + kPaused)
            << "nothing happens in a paused frame: " << line;
        if (frame > paused.pausedAt) {
            line["frame"] = frame - kPaused;
            line["real"] = line["real"].get<double>() - kPaused * ShippedGame::kFrame;
        }
        shifted.push_back(line);
    }
    EXPECT_EQ(pauseLines, 2);
    EXPECT_GT(pauseScreenLines, 0) << "the paused screen's buttons are shown and hidden";
    ASSERT_EQ(shifted.size(), straight.trace.size());
    int afterThePause = 0;
    for (std::size_t i = 0; i < shifted.size(); ++i) {
        Json got = shifted[i];
        Json want = straight.trace[i];
        EXPECT_NEAR(got["real"].get<double>(), want["real"].get<double>(), 1e-5) << want;
        got.erase("real");
        want.erase("real");
        ASSERT_EQ(got, want) << "line " << i;
        afterThePause += want["frame"].get<std::uint64_t>() > straight.pausedAt ? 1 : 0;
    }
    // What went on after the pause: waves, hits, coins, purchases.
    EXPECT_GT(afterThePause, 100);
    EXPECT_FALSE(Events(shifted, "timeScale").empty()) << "the streaks' slow motion too";
}

TEST(ShippedPause, GoingToTheBackgroundPausesAndSavesAsAQuitDoes) {
    ShippedGame game(3);
    const auto saving = [] { return !GameManager::instance || GameManager::instance->money < 20; };
    game.FramesWhile(saving, 20000);
    ASSERT_GE(GameManager::instance->money, 20);
    ASSERT_EQ(game.store.GetInt("money"), 0) << "nothing saved during play";

    game.world.ApplicationBackground();
    const int money = game.store.GetInt("money");
    EXPECT_GE(money, GameManager::instance->money) << "with any coin still on its way";
    EXPECT_TRUE(game.world.Paused());
    EXPECT_TRUE(game.world.FindComponent<PauseController>()->Paused());
    EXPECT_TRUE(game.world.Find("Paused Screen")->IsLive());

    const auto stored = [&] {
        std::vector<int> values;
        for (const char* key :
             {"weaponValue", "_pricesWValue", "_pricesCValue", "money", "partValue"}) {
            values.push_back(game.store.GetInt(key));
        }
        return values;
    };
    const std::vector<int> atBackground = stored();
    game.world.Quit();
    EXPECT_EQ(stored(), atBackground);
}

TEST(ShippedPause, TheHudsPauseButtonPausesAndDoesNotThrowTheHero) {
    ShippedGame game(3);
    game.FramesWhile([] { return true; }, 120, false);
    TraceCapture capture;
    ASSERT_TRUE(game.Tap("Pause Button"));
    EXPECT_TRUE(game.world.Paused());
    EXPECT_FALSE(game.world.Find("Pause Button")->IsLive()) << "hidden while paused";
    game.FramesWhile([] { return true; }, 60, false);
    ASSERT_TRUE(game.Tap("Resume Button"));
    game.FramesWhile([] { return true; }, 60, false);
    EXPECT_TRUE(game.world.Find("Pause Button")->IsLive());
    EXPECT_TRUE(Events(capture.Lines(), "throw").empty());
}

// The shop and the settings hold the game behind their panels. The end screen shows the money
// the level ends with, nothing more is earned behind it, and no panel opens over it.
TEST(ShippedPanels, TheShopAndTheSettingsHoldTheGameAndNoneOpensOverTheEndScreen) {
    ShippedGame game(3);
    game.FramesWhile([] { return true; }, 60, false);
    GameManager& manager = *GameManager::instance;
    const std::array<std::pair<const char*, const char*>, 2> panels{
        {{"GameManager.UpgradeOpen", "GameManager.UpgradeClose"},
         {"GameManager.OpenSetting", "GameManager.CloseSetting"}}};
    for (const auto& [open, close] : panels) {
        ASSERT_TRUE(Operations::InvokeFirstInWorld(open, game.world));
        const double scaled = game.world.Time();
        game.FramesWhile([] { return true; }, 30, false);
        EXPECT_TRUE(game.world.FramePaused()) << open;
        EXPECT_EQ(game.world.Time(), scaled) << open;
        EXPECT_FALSE(PauseController::instance->Paused()) << "no paused screen over the panel";
        ASSERT_TRUE(Operations::InvokeFirstInWorld(close, game.world));
        game.Frame(false);
        EXPECT_FALSE(game.world.FramePaused()) << close;
    }
    manager.PromiseMoney(10);
    const int before = manager.money;
    manager.Lost = true;
    game.Frame(false);
    EXPECT_TRUE(manager._loseGameTab->ActiveSelf());
    EXPECT_EQ(manager.money, before + 10) << "what was on its way counts at the end";
    EXPECT_EQ(manager.currentMoney, manager.money) << "the counter shows the final amount";
    manager.PromiseMoney(10);
    manager.ReceivePromised(10, "coin");
    EXPECT_EQ(manager.money, before + 10) << "nothing is earned behind the end screen";
    for (const auto& [open, close] : panels) {
        ASSERT_TRUE(Operations::InvokeFirstInWorld(open, game.world));
    }
    game.Frame(false);
    EXPECT_FALSE(game.world.FramePaused());
    EXPECT_FALSE(manager.upgradeTab->ActiveSelf());
    EXPECT_FALSE(manager._settingTab->ActiveSelf());
}

}  // namespace
}  // namespace kd::test
