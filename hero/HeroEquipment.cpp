// The hero's equipment: the weapon, its sign and power, and the worn mask.

#include <algorithm>
#include <string>

#include "abilities/ComboRefsManager.h"
#include "game/GameManager.h"
#include "gamebase/Pop.h"
#include "gamebase/PreferenceKeys.h"
#include "hero/HeroMovementController.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/store/PreferenceStore.h"

namespace kd {

namespace {
// An index outside the list, negative or too large, gives an empty reference instead of a failed
// access. With five masks, index 4 is the last and 5 gives none.
ObjectRef EntryOrNone(const std::vector<ObjectRef>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[index] : ObjectRef{};
}
}  // namespace

void HeroMovementController::Load() {
    SetAimPose(alterMove);
    Model().SetEulerAngles({0.0f, alterMove ? -30.0f : 210.0f, 0.0f});
    const int stored = SaveGame->weaponValue;
    const int last = static_cast<int>(Weapons.size()) - 1;
    weaponValue = std::clamp(stored, 0, last);
    if (weaponValue != stored) {
        LogLine("keepdash: stored weapon level " + std::to_string(stored) + " is outside 0.." +
                std::to_string(last) + "; using " + std::to_string(weaponValue));
    }
    if (const ComboRefsManager* refs = comboRefsManager.Get()) {
        // Only as many points as both lists hold are copied, so ComboRefs keeps its own length: 5
        // slots and 7 references copy 5.
        const std::size_t slots = std::min(ComboRefs.size(), refs->Refs.size());
        std::copy_n(refs->Refs.begin(), slots, ComboRefs.begin());
    }
    // ShowWeapon indexes by weaponValue, so this has to come after the clamp.
    ShowWeapon(true);
    const int level = GetWorld()->Preferences()->GetInt(keys::kLevelValue);
    _currentMask = EntryOrNone(Masks, level);
    SetActive(_currentMask, true);
}

// Refreshes the current weapon, sign and power from weaponValue, whether showing or hiding. The
// indexing is unchecked: it relies on Load having clamped the value and on the three lists being
// equally long.
void HeroMovementController::ShowWeapon(bool shown) {
    _currentWeapon = Weapons[static_cast<std::size_t>(weaponValue)];
    _currentSign = Signs[static_cast<std::size_t>(weaponValue)];
    _currentWeaponPower = weaponPowers[static_cast<std::size_t>(weaponValue)];
    SetActive(_currentWeapon, shown);
    SetActive(_currentSign, shown);
}

void HeroMovementController::UpgradeWeapon() {
    if (weaponValue < static_cast<int>(Weapons.size()) - 1) {
        GameManager::instance->WPriceUp();
        // The old weapon is hidden before the index moves. After the increment this call would
        // pick the new entry and leave the old one visible.
        ShowWeapon(false);
        ++weaponValue;
        ShowWeapon(true);
        if (ParticleSystem* particles = _upParticle.Get()) {
            particles->Play();
        }
    }
    // Tested on every call, even when no weapon was left to move to.
    if (weaponValue >= GameManager::instance->currentLevelWLimit) {
        maxUpgrade = true;
    }
}

void HeroMovementController::Save() {
    SaveGame->weaponValue = weaponValue;
}

void HeroMovementController::MaskUpgrade() {
    SetActive(_currentMask, false);
    const int level = GetWorld()->Preferences()->GetInt(keys::kLevelValue);
    // Load put on the mask at the stored level, so the next one is a step further: at stored level
    // 2 it changes Masks[2] for Masks[3]. The old mask is hidden first because its reference is
    // overwritten here.
    _currentMask = EntryOrNone(Masks, level + 1);
    SetActive(_currentMask, true);
    StartRoutine(Pop(GetWorld()->Tweens(), _currentMask, kPopSize, 1));
    StartRoutine(Winning());
}

}  // namespace kd
