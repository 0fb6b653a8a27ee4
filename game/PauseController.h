#pragma once
// The one owner of the pause. The player's pause (the HUD's pause button, the keys, the app's
// trips to the background) shows the paused screen; the shop, the settings screen and the
// tutorial's cards hold the game behind their own panels, each for as long as it is open. The
// world stays paused (World::SetPaused) while any of them holds it, without touching the time
// scale, so the time-scale rules hold as they are; the panels' own buttons still work, since a
// paused frame runs its input phase.
//
// The behaviour sits on an object that stays live through the pause (the screen and the button
// are its children): a pause that outlived its screen could never be lifted.

#include <cstdint>

#include "platform/Behaviour.h"
#include "platform/Handle.h"

namespace kd {

/// Who holds the game. The player's own pause is the only one with the paused screen.
enum class PauseReason : std::uint8_t { Player, Shop, Settings, Tutorial };

class PauseController final : public Behaviour {
    KD_COMPONENT(PauseController)

public:
    /// The pause controller of the current scene; each new one replaces the last.
    static inline Ref<PauseController> instance;

    /// The player's pause from the next frame on: shows the paused screen, hides the button.
    void Pause();
    /// Lifts the player's pause: hides the paused screen, shows the button. The game goes on
    /// from the next frame unless a panel still holds it.
    void Resume();
    /// Pause when running, Resume when paused (Esc, P, a phone's back key). Does nothing while
    /// a panel holds the game: the paused screen would cover the panel.
    void TogglePause();
    /// True while the player's pause holds the game.
    bool Paused() const { return Holds(PauseReason::Player); }

    /// Holds the game for `reason` from the next frame on; a second hold of it changes nothing.
    void Hold(PauseReason reason);
    /// Gives up `reason`'s hold; the game goes on once nothing holds it.
    void Release(PauseReason reason);
    /// True while `reason` holds the game.
    bool Holds(PauseReason reason) const { return (_holds & Bit(reason)) != 0; }

    void OnCreate() override { instance = this; }
    /// The window lost focus or the app goes to the background: nobody is watching.
    void OnApplicationPause() override { Pause(); }
    /// A pause never outlives its screen (a scene load, a deactivated HUD).
    void OnDeactivate() override;

    void VisitFields(FieldVisitor& v) override {
        v("_pausedScreen", _pausedScreen).Required();
        v("_pauseButton", _pauseButton);
    }

    ObjectRef _pausedScreen;
    ObjectRef _pauseButton;

private:
    static std::uint8_t Bit(PauseReason reason) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(reason));
    }
    void SetHolds(std::uint8_t holds);
    void ShowPlayerPause(bool paused);

    std::uint8_t _holds = 0;  // one bit per PauseReason
};

/// Holds or releases the current scene's pause for `reason`; nothing when it has none (a test's
/// world without a HUD).
void HoldPause(PauseReason reason, bool hold);

/// Registers "PauseController.Pause", "PauseController.Resume", "PauseController.TogglePause".
void RegisterPauseOperations();

}  // namespace kd
