/*
 * Carries the stored settings over to the world's sound and haptic services and to the buttons
 * that show them. A switch writes its "off" flag and applies the new state directly, while a
 * volume step goes through the store: StepVolume writes the value and ApplyVolumes reads both
 * volumes back. OnCreate uses the same Apply methods before it starts the music. Without a store
 * everything is on and at full volume, and no choice is kept.
 */
#include "game/SoundSwitchController.h"

#include <algorithm>
#include <string>

#include "gamebase/GameSounds.h"
#include "gamebase/PreferenceKeys.h"
#include "platform/Haptics.h"
#include "platform/Operations.h"
#include "platform/SceneObject.h"
#include "platform/Sound.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Label.h"

namespace kd {

namespace {

constexpr int kFullVolume = 100;
constexpr int kVolumeStep = 25;

// A caption that is gone, or whose object has no Label, is passed over; the volume itself is
// applied all the same.
void ShowVolume(const ObjectRef& caption, int percent) {
    if (SceneObject* object = caption.Get()) {
        if (auto* label = object->GetComponent<Label>()) {
            label->SetText(std::to_string(percent) + "%");
        }
    }
}

}  // namespace

void SoundSwitchController::OnCreate() {
    const PreferenceStore* prefs = GetWorld()->Preferences();
    // The store keeps "off" flags, so 0 means on.
    ApplySound(prefs == nullptr || prefs->GetInt(keys::kSoundOff) == 0);
    ApplyHaptics(prefs == nullptr || prefs->GetInt(keys::kHapticsOff) == 0);
    ApplyVolumes();
    const int level = prefs != nullptr ? prefs->GetInt(keys::kLevelValue) : 0;
    SoundSystem::PlayMusic(*GetWorld(), sounds::MusicOfLevel(level));
}

void SoundSwitchController::SoundOn() {
    StoreInt(keys::kSoundOff, 0);
    ApplySound(true);
}

void SoundSwitchController::SoundOff() {
    StoreInt(keys::kSoundOff, 1);
    ApplySound(false);
}

void SoundSwitchController::StepMusicVolume() {
    StepVolume(keys::kMusicVolume);
}

void SoundSwitchController::StepEffectsVolume() {
    StepVolume(keys::kEffectsVolume);
}

void SoundSwitchController::HapticsOn() {
    StoreInt(keys::kHapticsOff, 0);
    ApplyHaptics(true);
}

void SoundSwitchController::HapticsOff() {
    StoreInt(keys::kHapticsOff, 1);
    ApplyHaptics(false);
}

void SoundSwitchController::ApplySound(bool on) {
    SoundSystem::Install(*GetWorld()).SetOn(on);
    SetActive(_soundOffButton, on);
    SetActive(_soundOnButton, !on);
}

void SoundSwitchController::ApplyHaptics(bool on) {
    HapticSystem::Install(*GetWorld()).SetOn(on);
    SetActive(_hapticsOffButton, on);
    SetActive(_hapticsOnButton, !on);
}

void SoundSwitchController::ApplyVolumes() {
    const int music = StoredVolume(keys::kMusicVolume);
    const int effects = StoredVolume(keys::kEffectsVolume);
    // The effects' volume goes first, then the music's; both are floats, so a swap would still
    // compile. The cast comes before the division: 75 gives 0.75, where whole numbers would give
    // 0.
    SoundSystem::Install(*GetWorld())
        .SetVolumes(static_cast<float>(effects) / kFullVolume,
                    static_cast<float>(music) / kFullVolume);
    ShowVolume(_musicVolumeText, music);
    ShowVolume(_effectsVolumeText, effects);
}

// A volume never stored is full; one set by hand outside the steps is kept within 0..100.
int SoundSwitchController::StoredVolume(std::string_view key) const {
    const PreferenceStore* prefs = GetWorld()->Preferences();
    // HasKey tells a volume never stored, which is full, from a stored 0, which is silence.
    if (prefs == nullptr || !prefs->HasKey(key)) {
        return kFullVolume;
    }
    return std::clamp(prefs->GetInt(key), 0, kFullVolume);
}

// Down a step to the one below (a value between steps goes to the step under it), 0 to full.
void SoundSwitchController::StepVolume(std::string_view key) {
    const int now = StoredVolume(key);
    // The 1 taken off makes a value on a step move: 75 gives 74 / 25 = 2, so 50, while 75 / 25 *
    // 25 would stay at 75. From 60 it goes to 50, from 25 to 0.
    const int next = now == 0 ? kFullVolume : (now - 1) / kVolumeStep * kVolumeStep;
    StoreInt(key, next);
    // Reads the new value back from the store, so it must follow StoreInt.
    ApplyVolumes();
}

void SoundSwitchController::StoreInt(std::string_view key, int value) {
    if (PreferenceStore* prefs = GetWorld()->Preferences()) {
        prefs->SetInt(key, value);
    }
}

void RegisterSoundSwitchOperations() {
    Operations::Register<&SoundSwitchController::SoundOn>("SoundOn");
    Operations::Register<&SoundSwitchController::SoundOff>("SoundOff");
    Operations::Register<&SoundSwitchController::StepMusicVolume>("StepMusicVolume");
    Operations::Register<&SoundSwitchController::StepEffectsVolume>("StepEffectsVolume");
    Operations::Register<&SoundSwitchController::HapticsOn>("HapticsOn");
    Operations::Register<&SoundSwitchController::HapticsOff>("HapticsOff");
}

}  // namespace kd
