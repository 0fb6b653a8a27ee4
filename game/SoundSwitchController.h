#pragma once
// The settings screen's sound switch: two buttons of which one shows, as with reverse control.
// The player's choice is kept in the preference store under its own key ("SoundOff", 1 when off)
// and applied to the world's sound service when the scene is made, before any effect plays.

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

    /// Reads the stored choice and applies it.
    void OnCreate() override;

    void VisitFields(FieldVisitor& v) override {
        v("_soundOnButton", _soundOnButton);
        v("_soundOffButton", _soundOffButton);
    }

    ObjectRef _soundOnButton;   ///< shown while sound is off: switches it on
    ObjectRef _soundOffButton;  ///< shown while sound is on: switches it off

private:
    void Apply(bool on);
};

/// Registers "SoundSwitchController.SoundOn" and "SoundSwitchController.SoundOff".
void RegisterSoundSwitchOperations();

}  // namespace kd
