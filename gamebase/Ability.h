#pragma once
// The three abilities, named once: their order is the ability buttons' order, and a reward of
// type `RewardType(ability)` opens the ability's button.
//
// | ability | reward type | button |
// |---------|-------------|--------|
// | combo   | 1           | 0      |
// | vacuum  | 2           | 1      |
// | shock   | 3           | 2      |

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kd {

enum class Ability { Combo = 0, Vacuum = 1, Shock = 2 };

inline constexpr std::array kAbilities{Ability::Combo, Ability::Vacuum, Ability::Shock};

/// The ability's button index, 0 to 2.
constexpr int ButtonIndex(Ability ability) {
    return static_cast<int>(ability);
}
/// The ability's name in trace lines and logs: "combo", "vacuum" or "shock".
constexpr std::string_view AbilityName(Ability ability) {
    constexpr std::array<std::string_view, kAbilities.size()> kNames{"combo", "vacuum", "shock"};
    return kNames[static_cast<std::size_t>(ability)];
}
/// The reward type that opens the ability, 1 to 3 (0 is a coin).
constexpr int RewardType(Ability ability) {
    return static_cast<int>(ability) + 1;
}
/// The ability a reward type opens; none for a coin (0) or a value out of range.
constexpr std::optional<Ability> AbilityOfReward(int rewardType) {
    if (rewardType < 1 || rewardType > static_cast<int>(kAbilities.size())) {
        return std::nullopt;
    }
    return kAbilities[static_cast<std::size_t>(rewardType - 1)];
}

}  // namespace kd
