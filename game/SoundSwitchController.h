#pragma once
// The settings screen's sound and rumble settings, and the level's music. The sound switch and
// the rumble switch are two buttons each of which one shows, as with reverse control; the music
// and effects volumes are one button each that steps down 100, 75, 50, 25, 0 % and round again,
// its caption showing the volume. Every choice is kept in the preference store under its own key
// (gamebase/PreferenceKeys.h) and applied to the world's sound and haptic services when the
// scene is made, before any effect plays; then the level's music loop begins.

#include <string_view>

#include "platform/Behaviour.h"
#include "platform/Handle.h"

namespace kd {

class SoundSwitchController final : public Behaviour {
    KD_COMPONENT(SoundSwitchController)

public:
    /// Sound on: stored, applied, the switch shows "ON".
    void SoundOn();
    /// Sound off: stored, applied, the switch shows "OFF".
    void SoundOff();
    /// The music's volume one step down (from 0 back to 100 %): stored, applied, shown.
    void StepMusicVolume();
    /// The effects' volume one step down (from 0 back to 100 %): stored, applied, shown.
    void StepEffectsVolume();
    /// Rumble on: stored, applied, the switch shows "ON".
    void HapticsOn();
    /// Rumble off: stored, applied, the switch shows "OFF".
    void HapticsOff();

    /// Reads the stored choices, applies them and starts the level's music.
    void OnCreate() override;

    void VisitFields(FieldVisitor& v) override {
        v("_soundOnButton", _soundOnButton);
        v("_soundOffButton", _soundOffButton);
        v("_musicVolumeText", _musicVolumeText);
        v("_effectsVolumeText", _effectsVolumeText);
        v("_hapticsOnButton", _hapticsOnButton);
        v("_hapticsOffButton", _hapticsOffButton);
    }

    ObjectRef _soundOnButton;      ///< shown while sound is off: switches it on
    ObjectRef _soundOffButton;     ///< shown while sound is on: switches it off
    ObjectRef _musicVolumeText;    ///< the music volume button's caption (a Label)
    ObjectRef _effectsVolumeText;  ///< the effects volume button's caption (a Label)
    ObjectRef _hapticsOnButton;    ///< shown while rumble is off: switches it on
    ObjectRef _hapticsOffButton;   ///< shown while rumble is on: switches it off

private:
    void ApplySound(bool on);
    void ApplyHaptics(bool on);
    void ApplyVolumes();
    int StoredVolume(std::string_view key) const;
    void StepVolume(std::string_view key);
    void StoreInt(std::string_view key, int value);
};

/// Registers the SoundSwitchController operations: SoundOn, SoundOff, StepMusicVolume,
/// StepEffectsVolume, HapticsOn and HapticsOff.
void RegisterSoundSwitchOperations();

}  // namespace kd
