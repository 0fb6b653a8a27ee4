#pragma once
// Every preference key the game reads, in one list: the level counters, the progress record's
// five values and the player's settings. A key outside it is never read, so the program warns
// when `--set` writes one (a misspelt "levelValue" would otherwise change nothing in silence).
// A class that reads a new key adds it here.

#include <span>
#include <string_view>

namespace kd {

namespace keys {
/// The level being played, counted from 0; wraps to 0 after the last level.
inline constexpr std::string_view kLevelValue = "LevelValue";
/// How many levels have been won in all, never wrapping.
inline constexpr std::string_view kLevelIndex = "LevelIndex";
/// The progress record's five values (gamebase/SaveScript.h).
inline constexpr std::string_view kWeaponValue = "weaponValue";
inline constexpr std::string_view kPricesWValue = "_pricesWValue";
inline constexpr std::string_view kPricesCValue = "_pricesCValue";
inline constexpr std::string_view kMoney = "money";
inline constexpr std::string_view kPartValue = "partValue";
/// The sound switch: 1 when the player has switched sound off; missing (0) means sound on.
inline constexpr std::string_view kSoundOff = "SoundOff";
/// The music's and the effects' volumes in percent, 0 to 100; missing means 100.
inline constexpr std::string_view kMusicVolume = "MusicVolume";
inline constexpr std::string_view kEffectsVolume = "EffectsVolume";
/// The rumble switch: 1 when the player has switched it off; missing (0) means on.
inline constexpr std::string_view kHapticsOff = "HapticsOff";
/// The first-run lesson: how many of its steps the player has seen through (0 to 6); the
/// settings' "Tutorial" button sets it back to 0.
inline constexpr std::string_view kTutorialLesson = "TutorialLesson";
/// The later levels' introductions, 1 once shown: archers, trolls, the first reward, water.
inline constexpr std::string_view kTutorialArchers = "TutorialArchers";
inline constexpr std::string_view kTutorialTrolls = "TutorialTrolls";
inline constexpr std::string_view kTutorialReward = "TutorialReward";
inline constexpr std::string_view kTutorialWater = "TutorialWater";
}  // namespace keys

/// The keys, in no particular order.
std::span<const std::string_view> GamePreferenceKeys();
/// True when the game reads `key`.
bool IsGamePreferenceKey(std::string_view key);

}  // namespace kd
