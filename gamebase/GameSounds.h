#pragma once
// The game's sound effects, by the names it plays them under. data/sounds.json holds a recipe
// for each (tests check that none is missing); docs/TRACE.md lists the event behind each.

#include <array>
#include <string_view>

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

inline constexpr std::array kAll{kThrow,    kHit,       kStreak, kSlowMotion, kCoin,
                                 kPurchase, kCastleHit, kWin,    kLose};

}  // namespace kd::sounds
