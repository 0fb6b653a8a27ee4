/*
 * Keeps the known preference keys in one constant array that both the listing and the membership
 * test read, so the two cannot disagree.
 */
#include "gamebase/PreferenceKeys.h"

#include <algorithm>
#include <array>

namespace kd {

namespace {
constexpr std::array kKeys{
    keys::kLevelValue,      keys::kLevelIndex,     keys::kWeaponValue,    keys::kPricesWValue,
    keys::kPricesCValue,    keys::kMoney,          keys::kPartValue,      keys::kSoundOff,
    keys::kMusicVolume,     keys::kEffectsVolume,  keys::kHapticsOff,     keys::kTutorialLesson,
    keys::kTutorialArchers, keys::kTutorialTrolls, keys::kTutorialReward, keys::kTutorialWater,
};
}  // namespace

std::span<const std::string_view> GamePreferenceKeys() {
    return kKeys;
}

bool IsGamePreferenceKey(std::string_view key) {
    // The match is exact, case included: "LevelValue" is found, "levelValue" is not.
    return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

}  // namespace kd
