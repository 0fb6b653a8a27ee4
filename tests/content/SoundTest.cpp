// The game's sounds in the shipped game: each event makes its sound in the same frame, every
// sound has a recipe that makes samples, and the settings' switch silences them for good.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "gamebase/GameSounds.h"
#include "gamebase/PreferenceKeys.h"
#include "platform/Sound.h"
#include "platform/audio/SoundBank.h"
#include "tests/content/ShippedGame.h"

namespace kd::test {
namespace {

using Frames = std::vector<std::uint64_t>;

Frames FramesOf(const std::vector<Json>& trace, const std::function<bool(const Json&)>& keep) {
    Frames frames;
    for (const Json& line : trace) {
        if (keep(line)) {
            frames.push_back(line["frame"]);
        }
    }
    return frames;
}

bool Is(const Json& line, const char* event) {
    return line["event"] == event;
}

struct SoundCase {
    std::string_view sound;
    std::function<bool(const Json&)> event;  // the trace line that must come with it
};

// A level the built-in player wins (throws, hits, streaks, slow motion, coins, purchases, the
// castle struck now and then, the win) and a level nobody plays (the castle struck, the loss).
TEST(ShippedSound, EachEventMakesItsSoundInTheSameFrame) {
    std::vector<Json> trace;
    for (const bool play : {true, false}) {
        TraceCapture capture;
        ShippedGame game(3);
        game.FramesWhile(
            [] {
                return !GameManager::instance ||
                       !(GameManager::instance->Win || GameManager::instance->Lost);
            },
            60 * 600, play);
        const std::vector<Json> lines = capture.Lines();
        trace.insert(trace.end(), lines.begin(), lines.end());
        ASSERT_TRUE(play ? GameManager::instance->Win : GameManager::instance->Lost);
    }
    const SoundCase cases[] = {
        {sounds::kThrow, [](const Json& l) { return Is(l, "throw"); }},
        {sounds::kHit, [](const Json& l) { return Is(l, "streak") && l["value"] >= 1; }},
        {sounds::kStreak, [](const Json& l) { return Is(l, "streak") && l["value"] >= 2; }},
        {sounds::kSlowMotion, [](const Json& l) { return Is(l, "slowMotion"); }},
        {sounds::kCoin, [](const Json& l) { return Is(l, "money") && l["reason"] == "coin"; }},
        {sounds::kPurchase, [](const Json& l) { return Is(l, "purchase"); }},
        {sounds::kCastleHit, [](const Json& l) { return Is(l, "scaling") && l["value"] < 1.0; }},
        {sounds::kWin, [](const Json& l) { return Is(l, "flag") && l["name"] == "Win"; }},
        {sounds::kLose, [](const Json& l) { return Is(l, "flag") && l["name"] == "Lost"; }},
    };
    ASSERT_EQ(std::size(cases), sounds::kAll.size());
    for (const SoundCase& c : cases) {
        const Frames events = FramesOf(trace, c.event);
        const Frames heard = FramesOf(trace, [&](const Json& l) {
            return Is(l, "sound") && l["name"] == std::string(c.sound);
        });
        EXPECT_FALSE(events.empty()) << c.sound << ": the two levels show the event";
        EXPECT_EQ(heard, events) << c.sound;
    }
    for (const Json& sound : Events(trace, "sound")) {
        EXPECT_TRUE(sound["on"].get<bool>()) << "sound is on until switched off";
    }
}

TEST(ShippedSound, EverySoundTheGamePlaysHasARecipeThatMakesSamples) {
    const SceneObject* recipes = ShippedGame::Setup().Data().Template("Sounds");
    ASSERT_NE(recipes, nullptr);
    const SoundBank bank(*recipes, 48000);
    EXPECT_EQ(bank.Names().size(), sounds::kAll.size()) << "no recipe the game never plays";
    for (const std::string_view name : sounds::kAll) {
        const std::span<const float> samples = bank.Find(name);
        ASSERT_FALSE(samples.empty()) << name;
        EXPECT_LE(samples.size(), 48000u * 2) << name << ": effects are short";
        const float loudest =
            std::abs(*std::max_element(samples.begin(), samples.end(),
                                       [](float a, float b) { return std::abs(a) < std::abs(b); }));
        EXPECT_GT(loudest, 0.05f) << name;
        EXPECT_LE(loudest, 1.0f) << name;
    }
}

class HeardSounds final : public SoundOutput {
public:
    void Play(std::string_view name) override { heard.emplace_back(name); }
    std::vector<std::string> heard;
};

TEST(ShippedSound, TheSettingsSwitchSilencesTheOutputAndIsKeptInTheStore) {
    HeardSounds output;
    ShippedGame game(3);
    SoundSystem::Install(game.world).SetOutput(&output);
    game.FramesWhile([] { return true; }, 60, false);
    ASSERT_TRUE(game.Tap("Settings Button"));
    ASSERT_TRUE(game.Tap("Sound Off"));
    EXPECT_EQ(game.store.GetInt(keys::kSoundOff), 1);
    EXPECT_TRUE(game.world.Find("Sound On")->IsLive()) << "the switch shows OFF";
    ASSERT_TRUE(game.Tap("Close Settings"));

    TraceCapture capture;
    SoundSystem::Play(game.world, sounds::kCoin);
    GameManager::instance->RestartGame();
    game.FramesWhile([] { return true; }, 2, false);
    SoundSystem::Play(game.world, sounds::kCoin);
    EXPECT_TRUE(output.heard.empty()) << "off, and still off in the next scene";
    const std::vector<Json> silent = Events(capture.Lines(), "sound");
    ASSERT_EQ(silent.size(), 2u);
    EXPECT_FALSE(silent[1]["on"].get<bool>()) << "traced all the same";

    ASSERT_TRUE(game.Tap("Settings Button"));
    ASSERT_TRUE(game.Tap("Sound On"));
    EXPECT_EQ(game.store.GetInt(keys::kSoundOff), 0);
    SoundSystem::Play(game.world, sounds::kCoin);
    EXPECT_EQ(output.heard, std::vector<std::string>{"coin"});
    SoundSystem::Install(game.world).SetOutput(nullptr);
}

}  // namespace
}  // namespace kd::test
