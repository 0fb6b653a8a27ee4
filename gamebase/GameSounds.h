#pragma once
// The game's sound effects, music loops and rumble pulses, by the names it plays them under.
// data/templates/Sounds.json holds a recipe for each sound (tests check that none is missing);
// docs/TRACE.md lists the event behind each.

#include <array>
#include <string_view>

#include "platform/Haptics.h"

namespace kd::sounds {

inline constexpr std::string_view kThrow = "throw";            ///< the hero is thrown
inline constexpr std::string_view kHit = "hit";                ///< the hero cuts an enemy
inline constexpr std::string_view kStreak = "streak";          ///< a hit that makes a streak of 2+
inline constexpr std::string_view kSlowMotion = "slowMotion";  ///< the streak's slow motion begins
inline constexpr std::string_view kCoin = "coin";              ///< a collected coin's money arrives
inline constexpr std::string_view kPurchase = "purchase";      ///< an upgrade is bought
inline constexpr std::string_view kCastleHit = "castleHit";  ///< an enemy or arrow hits the castle
inline constexpr std::string_view kWin = "win";              ///< the level is won
inline constexpr std::string_view kLose = "lose";            ///< the level is lost
inline constexpr std::string_view kReward = "reward";  ///< a reward's pickup opens its ability
inline constexpr std::string_view kCombo = "combo";    ///< the combo's button is pressed
inline constexpr std::string_view kVacuumStart = "vacuumStart";  ///< the vacuum field goes on
inline constexpr std::string_view kVacuumEnd = "vacuumEnd";      ///< and off again
inline constexpr std::string_view kShock = "shock";              ///< the shock wave goes off
inline constexpr std::string_view kMaskDrop = "maskDrop";        ///< the mask falls from the castle
inline constexpr std::string_view kMaskPickup = "maskPickup";    ///< the hero picks the mask up
inline constexpr std::string_view kTap = "tap";                  ///< a button is tapped
inline constexpr std::string_view kTrollStrike = "trollStrike";  ///< a troll's club lands
inline constexpr std::string_view kTrollDeath = "trollDeath";    ///< a troll falls

inline constexpr std::array kAll{kThrow,      kHit,         kStreak,      kSlowMotion, kCoin,
                                 kPurchase,   kCastleHit,   kWin,         kLose,       kReward,
                                 kCombo,      kVacuumStart, kVacuumEnd,   kShock,      kMaskDrop,
                                 kMaskPickup, kTap,         kTrollStrike, kTrollDeath};

/// The music loops, one a level in turn: a calm start, a march, a storm for the later waves.
inline constexpr std::array<std::string_view, 3> kMusic{"musicMeadow", "musicMarch", "musicStorm"};

/// The loop of level `level` (counted from 0).
constexpr std::string_view MusicOfLevel(int level) {
    return kMusic[static_cast<std::size_t>(level < 0 ? 0 : level) % kMusic.size()];
}

}  // namespace kd::sounds

namespace kd::haptics {

/// Every cut of the hero's: short and light.
inline constexpr HapticPulse kKill{"kill", 0.45f, 0.04f};
/// The castle struck: longer and stronger.
inline constexpr HapticPulse kCastleHit{"castleHit", 0.8f, 0.18f};

}  // namespace kd::haptics
