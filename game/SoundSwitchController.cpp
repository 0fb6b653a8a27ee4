#include "game/SoundSwitchController.h"

#include "gamebase/PreferenceKeys.h"
#include "platform/Operations.h"
#include "platform/Sound.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"

namespace kd {

void SoundSwitchController::OnCreate() {
    const PreferenceStore* prefs = GetWorld()->Preferences();
    Apply(prefs == nullptr || prefs->GetInt(keys::kSoundOff) == 0);
}

void SoundSwitchController::SoundOn() {
    if (PreferenceStore* prefs = GetWorld()->Preferences()) {
        prefs->SetInt(keys::kSoundOff, 0);
    }
    Apply(true);
}

void SoundSwitchController::SoundOff() {
    if (PreferenceStore* prefs = GetWorld()->Preferences()) {
        prefs->SetInt(keys::kSoundOff, 1);
    }
    Apply(false);
}

void SoundSwitchController::Apply(bool on) {
    SoundSystem::Install(*GetWorld()).SetOn(on);
    SetActive(_soundOffButton, on);
    SetActive(_soundOnButton, !on);
}

void RegisterSoundSwitchOperations() {
    Operations::Register<&SoundSwitchController::SoundOn>("SoundOn");
    Operations::Register<&SoundSwitchController::SoundOff>("SoundOff");
}

}  // namespace kd
