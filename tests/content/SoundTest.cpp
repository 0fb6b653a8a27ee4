// The game's sounds in the shipped game: each event makes its sound (and its rumble) in the
// same frame, each level its music, every sound has a recipe that makes samples, and the
// settings' switches and volumes are kept and applied.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "gamebase/GameSounds.h"
#include "gamebase/PreferenceKeys.h"
#include "platform/Haptics.h"
#include "platform/Sound.h"
#include "platform/audio/SoundBank.h"
#include "platform/ui/Label.h"
#include "tests/content/ShippedGame.h"

namespace kd::test {
namespace {

using Frames = std::vector<std::uint64_t>;

// One entry for each kept line, in trace order and with repeats: two coins in frame 40 give {40,
// 40}. Comparing two such lists therefore checks how often something happened as well as when.
Frames FramesOf(const std::vector<Json>& trace, const std::function<bool(const Json&)>& keep) {
    Frames frames;
    for (const Json& line : trace) {
        if (keep(line)) {
            frames.push_back(line["frame"]);
        }
    }
    return frames;
}

// Stands first in the && chains below, as reading a key that a const Json lacks is undefined: the
// event has to match before "name", "kind" or "value" is read.
bool Is(const Json& line, const char* event) {
    return line["event"] == event;
}

bool IsAbility(const Json& line, const char* kind, const char* state) {
    return Is(line, "ability") && line["kind"] == kind && line["state"] == state;
}

// `event` is the kind of line, "sound" or "haptic", and `name` the one sound or rumble wanted.
Frames FramesOfSound(const std::vector<Json>& trace, const char* event, std::string_view name) {
    return FramesOf(trace, [&](const Json& l) { return Is(l, event) && l["name"] == name; });
}

// The greatest distance from zero, so -0.8 beats 0.5 and gives 0.8. There must be at least one
// sample, since the end iterator of an empty span cannot be read.
float Loudest(std::span<const float> samples) {
    return std::abs(*std::max_element(samples.begin(), samples.end(),
                                      [](float a, float b) { return std::abs(a) < std::abs(b); }));
}

// Pairs a sound with a test on trace lines. Several rows may accept the same line, which then has
// to come with several sounds.
struct SoundCase {
    std::string_view sound;
    std::function<bool(const Json&)> event;  // the trace line that must come with it
};

// A level the built-in player wins (throws, hits, streaks, slow motion, coins, purchases, the
// castle struck now and then, rewards and abilities, the mask, the win), a level nobody plays
// (the castle struck, the loss) and a level of trolls the built-in player wins.
TEST(ShippedSound, EachEventMakesItsSoundInTheSameFrame) {
    // The lines of all three runs, end to end. Frame numbers start again with each run's world,
    // which does no harm: events and sounds are both picked from this one list in the same order.
    std::vector<Json> trace;
    const struct {
        int level;
        bool play;
    } runs[] = {{0, true}, {0, false}, {4, true}};
    for (const auto [level, play] : runs) {
        // Made before the game, so that the trace holds the first scene load and its music too.
        TraceCapture capture;
        ShippedGame game(3);
        // A new store starts at level 0. Another level is written to the store and reached by a
        // restart, after one frame in which the first scene gets going.
        if (level != 0) {
            game.FramesWhile([] { return true; }, 1, false);
            game.store.SetInt(keys::kLevelValue, level);
            GameManager::instance->RestartGame();
            game.FramesWhile([] { return true; }, 2, false);
        }
        // Runs until the level is won or lost, for at most 36000 frames, which is ten minutes at
        // 1/60 s. While there is no manager it keeps stepping.
        game.FramesWhile(
            [] {
                return !GameManager::instance ||
                       !(GameManager::instance->Win || GameManager::instance->Lost);
            },
            60 * 600, play);
        const std::vector<Json> lines = capture.Lines();
        trace.insert(trace.end(), lines.begin(), lines.end());
        if (level == 0) {  // the troll level may end either way: it is there for its trolls
            ASSERT_TRUE(play ? GameManager::instance->Win : GameManager::instance->Lost);
        }
        // Each level's scene starts its music once, the loop of its level.
        const Frames loads = FramesOf(
            lines, [](const Json& l) { return Is(l, "sceneLoad") && l["name"] == "Main Scene"; });
        const std::vector<Json> music = Events(lines, "music");
        EXPECT_EQ(FramesOf(music, [](const Json&) { return true; }), loads);
        // The last music line counts, because the run of level 4 loads the scene again at its
        // restart, and the lines before that belong to the level it began with.
        EXPECT_EQ(music.back()["name"], sounds::MusicOfLevel(level));
    }
    // A streak line of value 1 asks for the hit sound alone, and one of value 3 for both the hit
    // and the streak sound in its frame. The 16 rows and the three sounds without a line make 19,
    // so a sound added to kAll fails the count below until it gets a row or is counted apart.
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
        {sounds::kReward, [](const Json& l) { return Is(l, "ability") && l["state"] == "opened"; }},
        {sounds::kCombo, [](const Json& l) { return IsAbility(l, "combo", "used"); }},
        {sounds::kVacuumStart, [](const Json& l) { return IsAbility(l, "vacuum", "used"); }},
        {sounds::kVacuumEnd, [](const Json& l) { return IsAbility(l, "vacuum", "ended"); }},
        {sounds::kShock, [](const Json& l) { return IsAbility(l, "shock", "used"); }},
        {sounds::kMaskDrop, [](const Json& l) { return Is(l, "flag") && l["name"] == "MaskDrop"; }},
        {sounds::kTrollDeath, [](const Json& l) { return Is(l, "death") && l["kind"] == "troll"; }},
    };
    // The mask's pickup, a tap and a troll's strike have no line of their own: tested apart.
    ASSERT_EQ(std::size(cases) + 3, sounds::kAll.size());
    for (const SoundCase& c : cases) {
        const Frames events = FramesOf(trace, c.event);
        const Frames heard = FramesOfSound(trace, "sound", c.sound);
        // Without this a sound whose event never came would pass, as two empty lists are equal.
        EXPECT_FALSE(events.empty()) << c.sound << ": the two levels show the event";
        // Equality works both ways: an event without its sound fails, and so does a sound played
        // without its event or twice for one.
        EXPECT_EQ(heard, events) << c.sound;
    }
    for (const Json& sound : Events(trace, "sound")) {
        EXPECT_TRUE(sound["on"].get<bool>()) << "sound is on until switched off";
    }
    // A short rumble with every cut, a longer one with every blow to the castle.
    EXPECT_EQ(FramesOfSound(trace, "haptic", haptics::kKill.name),
              FramesOfSound(trace, "sound", sounds::kHit));
    EXPECT_EQ(FramesOfSound(trace, "haptic", haptics::kCastleHit.name),
              FramesOfSound(trace, "sound", sounds::kCastleHit));
    EXPECT_FALSE(FramesOfSound(trace, "sound", sounds::kMaskPickup).empty()) << "a won level";
}

TEST(ShippedSound, EverySoundTheGamePlaysHasARecipeThatMakesSamples) {
    const SceneObject* recipes = ShippedGame::Setup().Data().Template("Sounds");
    ASSERT_NE(recipes, nullptr);
    // The 48000 given here also scales the limits on length below: a loop must have more than
    // 192000 samples, an effect at most 96000.
    const SoundBank bank(*recipes, 48000);
    // Works together with the loop over kAll at the end: each of those names is found there, and
    // the equal count leaves no room for a recipe beyond them.
    EXPECT_EQ(bank.Names().size(), sounds::kAll.size()) << "no recipe the game never plays";
    const std::vector<std::string_view> loops = bank.LoopNames();
    // Compares the order too, so the loops must be stored in the order of kMusic.
    EXPECT_EQ(loops, std::vector<std::string_view>(sounds::kMusic.begin(), sounds::kMusic.end()));
    for (const std::string_view name : loops) {
        EXPECT_GT(bank.FindLoop(name).size(), 48000u * 4) << name << ": a loop of some bars";
        EXPECT_LE(Loudest(bank.FindLoop(name)), 1.0f) << name;
    }
    for (const std::string_view name : sounds::kAll) {
        const std::span<const float> samples = bank.Find(name);
        ASSERT_FALSE(samples.empty()) << name;
        EXPECT_LE(samples.size(), 48000u * 2) << name << ": effects are short";
        const float loudest = Loudest(samples);
        // The lower limit catches a recipe that makes samples but next to no sound, the upper one
        // samples beyond full scale, which would clip.
        EXPECT_GT(loudest, 0.05f) << name;
        EXPECT_LE(loudest, 1.0f) << name;
    }
}

// Takes the place of a real audio output and records what reaches it, so a test can tell a sound
// that was only traced from one that was played.
class HeardSounds final : public SoundOutput {
public:
    void Play(std::string_view name) override { heard.emplace_back(name); }
    // Keeps only the latest name; an empty one means that the music has stopped.
    void PlayMusic(std::string_view name) override { music.assign(name); }
    void SetVolumes(float effectsVolume, float musicVolume) override {
        effects = effectsVolume;
        musicLevel = musicVolume;
    }
    std::vector<std::string> heard;
    std::string music;
    // Starts at a value no volume has, so a check for 1.0 passes only after SetVolumes was called.
    float effects = -1.0f;
    float musicLevel = -1.0f;
};

TEST(ShippedSound, TheSettingsSwitchSilencesTheOutputAndIsKeptInTheStore) {
    // Declared before the game so that it outlives the world whose sound system holds its address.
    HeardSounds output;
    ShippedGame game(3);
    SoundSystem::Install(game.world).SetOutput(&output);
    // The player stays out of the whole test, so the taps below are the only ones.
    game.FramesWhile([] { return true; }, 60, false);
    EXPECT_EQ(output.music, sounds::MusicOfLevel(0)) << "the level's music reaches the output";
    ASSERT_TRUE(game.Tap("Settings Button"));
    ASSERT_TRUE(game.Tap("Sound Off"));
    EXPECT_EQ(output.music, "") << "and stops with the sound";
    // Two taps, the one that opens the settings and the one on the switch itself, which is still
    // heard because the sound goes off only with it.
    EXPECT_EQ(output.heard, (std::vector<std::string>{"tap", "tap"})) << "taps heard while on";
    output.heard.clear();
    // The store keeps "off" rather than "on", so the 0 of a store never written to means that the
    // sound is on.
    EXPECT_EQ(game.store.GetInt(keys::kSoundOff), 1);
    EXPECT_TRUE(game.world.Find("Sound On")->IsLive()) << "the switch shows OFF";
    // Tapped while the sound is off and after the list was cleared, so this tap too must leave the
    // list empty.
    ASSERT_TRUE(game.Tap("Close Settings"));

    // Opened after the taps, so that the two coins, one on each side of the restart, are the only
    // sounds in the trace.
    TraceCapture capture;
    SoundSystem::Play(game.world, sounds::kCoin);
    GameManager::instance->RestartGame();
    game.FramesWhile([] { return true; }, 2, false);
    SoundSystem::Play(game.world, sounds::kCoin);
    EXPECT_TRUE(output.heard.empty()) << "off, and still off in the next scene";
    const std::vector<Json> silent = Events(capture.Lines(), "sound");
    ASSERT_EQ(silent.size(), 2u);
    // The second line is the coin played after the restart, which shows that the new scene took
    // the switch from the store.
    EXPECT_FALSE(silent[1]["on"].get<bool>()) << "traced all the same";

    ASSERT_TRUE(game.Tap("Settings Button"));
    ASSERT_TRUE(game.Tap("Sound On"));
    EXPECT_EQ(game.store.GetInt(keys::kSoundOff), 0);
    SoundSystem::Play(game.world, sounds::kCoin);
    // Neither the tap that opened the settings nor the one on the switch is in the list, since
    // both came before the sound was on again.
    EXPECT_EQ(output.heard, std::vector<std::string>{"coin"}) << "the tap on ON came while off";
    EXPECT_EQ(output.music, sounds::MusicOfLevel(0));
    // Lets go of the local output before it goes out of scope.
    SoundSystem::Install(game.world).SetOutput(nullptr);
}

// The volumes step down 100, 75, 50, 25, 0 and round again, shown on their buttons, kept in the
// store and applied to the output, in this scene and the next; the rumble switch likewise.
TEST(ShippedSound, TheVolumesAndTheRumbleSwitchAreKeptAndApplied) {
    HeardSounds output;
    ShippedGame game(3);
    SoundSystem::Install(game.world).SetOutput(&output);
    game.FramesWhile([] { return true; }, 60, false);
    EXPECT_FLOAT_EQ(output.effects, 1.0f) << "full until set";
    EXPECT_FLOAT_EQ(output.musicLevel, 1.0f);
    ASSERT_TRUE(game.Tap("Settings Button"));
    // Finds the button by name at each call, because the restart below loads the scene anew. A
    // missing button or caption gives "none", which fails the comparison instead of reading
    // through a null pointer.
    const auto caption = [&](const char* button) {
        const SceneObject* object = game.world.Find(button);
        object = object != nullptr ? object->FindChild("Caption") : nullptr;
        return object != nullptr ? object->GetComponent<Label>()->text : std::string("none");
    };
    EXPECT_EQ(caption("Music Volume"), "100%");
    // Five taps from the full volume go once round and end at 100 again, so the step from 0 back
    // to the top is covered.
    const struct {
        int percent;
        const char* shown;
    } steps[] = {{75, "75%"}, {50, "50%"}, {25, "25%"}, {0, "0%"}, {100, "100%"}};
    for (const auto& step : steps) {
        ASSERT_TRUE(game.Tap("Music Volume"));
        EXPECT_EQ(game.store.GetInt(keys::kMusicVolume), step.percent);
        EXPECT_FLOAT_EQ(output.musicLevel, static_cast<float>(step.percent) / 100.0f);
        EXPECT_EQ(caption("Music Volume"), step.shown);
    }
    // Leaves the music at 75 and, with two taps, the effects at 50. The values differ so that a
    // mix-up of the two volumes would show after the restart.
    ASSERT_TRUE(game.Tap("Music Volume"));
    ASSERT_TRUE(game.Tap("Effects Volume"));
    ASSERT_TRUE(game.Tap("Effects Volume"));
    EXPECT_EQ(game.store.GetInt(keys::kEffectsVolume), 50);
    ASSERT_TRUE(game.Tap("Vibration Off"));
    EXPECT_EQ(game.store.GetInt(keys::kHapticsOff), 1);
    EXPECT_TRUE(game.world.Find("Vibration On")->IsLive()) << "the switch shows OFF";

    // The next scene has only the store to take the volumes from, so the checks below fail if a
    // tap changed the output alone.
    GameManager::instance->RestartGame();
    game.FramesWhile([] { return true; }, 2, false);
    EXPECT_FLOAT_EQ(output.musicLevel, 0.75f) << "kept into the next scene";
    EXPECT_FLOAT_EQ(output.effects, 0.5f);
    EXPECT_EQ(caption("Effects Volume"), "50%");
    // Opened this late so that the one pulse asked for here is the only haptic line.
    TraceCapture capture;
    HapticSystem::Pulse(game.world, haptics::kKill);
    const std::vector<Json> pulses = Events(capture.Lines(), "haptic");
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_FALSE(pulses[0]["on"].get<bool>()) << "switched off, traced all the same";
    SoundSystem::Install(game.world).SetOutput(nullptr);
}

}  // namespace
}  // namespace kd::test
