#include "gamebase/PreferenceKeys.h"

#include <algorithm>
#include <array>

namespace kd {

namespace {
constexpr std::array<std::string_view, 8> kKeys{
    "LevelValue",    "LevelIndex", "weaponValue", "_pricesWValue",
    "_pricesCValue", "money",      "partValue",   kSoundOffKey,
};
}  // namespace

std::span<const std::string_view> GamePreferenceKeys() {
    return kKeys;
}

bool IsGamePreferenceKey(std::string_view key) {
    return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

}  // namespace kd
