#pragma once
// The tags that scene data gives objects and game code compares: each written once, here. A tag
// is the data's own text, so these strings must match data/ exactly.

#include <string_view>

namespace kd::tags {

inline constexpr std::string_view kHero = "Hero";       ///< the thrown hero
inline constexpr std::string_view kSoldier = "Enemy0";  ///< a marching soldier
inline constexpr std::string_view kArcher = "Enemy1";   ///< an enemy archer
inline constexpr std::string_view kTroll = "Enemy2";    ///< a troll
inline constexpr std::string_view kFoeMark =
    "Enemy";                                       ///< what a sentry outside the fence watches for
inline constexpr std::string_view kCoin = "Coin";  ///< a dropped coin
inline constexpr std::string_view kReward = "Reward";  ///< a dropped ability reward
inline constexpr std::string_view kMask = "Mask";      ///< the mask that wins the level
inline constexpr std::string_view kCastle = "Castle";  ///< a castle part
inline constexpr std::string_view kBorder = "Border";  ///< the fence around the field
inline constexpr std::string_view kGround = "Ground";  ///< the field's floor
inline constexpr std::string_view kWater = "Water";    ///< a pond patch
inline constexpr std::string_view kArrow = "Arrow";    ///< an arrow, the enemy's or a defender's
inline constexpr std::string_view kBolt = "Bolt";      ///< a ballista's bolt
inline constexpr std::string_view kBall = "Ball";      ///< a cannon ball

}  // namespace kd::tags
