#pragma once
// Every preference key the game reads, in one list: the level counters, the progress record's
// five values and the player's settings. A key outside it is never read, so the program warns
// when `--set` writes one (a misspelt "levelValue" would otherwise change nothing in silence).
// A class that reads a new key adds it here.

#include <span>
#include <string_view>

namespace kd {

/// The sound switch: 1 when the player has switched sound off; missing (0) means sound on.
inline constexpr std::string_view kSoundOffKey = "SoundOff";

/// The keys, in no particular order.
std::span<const std::string_view> GamePreferenceKeys();
/// True when the game reads `key`.
bool IsGamePreferenceKey(std::string_view key);

}  // namespace kd
