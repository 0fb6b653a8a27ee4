#pragma once
// The pause: the HUD's pause button, the paused screen with its resume button, the keys and the
// app's trips to the background. While paused the world holds every step of the game
// (World::SetPaused) without touching the time scale, so the time-scale rules hold as they are;
// the paused screen's own button still works, since a paused frame runs its input phase.
//
// The behaviour sits on an object that stays live through the pause (the screen and the button
// are its children): a pause that outlived its screen could never be lifted.

#include "platform/Behaviour.h"
#include "platform/Handle.h"

namespace kd {

class PauseController final : public Behaviour {
    KD_COMPONENT(PauseController)

public:
    /// Holds the game from the next frame on: shows the paused screen, hides the pause button.
    void Pause();
    /// Lets the game go on from the next frame: hides the paused screen, shows the button.
    void Resume();
    /// Pause when running, Resume when paused (Esc, P, a phone's back key).
    void TogglePause();
    /// True while this controller holds the game.
    bool Paused() const { return _paused; }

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
    void Show(bool paused);
    bool _paused = false;
};

/// Registers "PauseController.Pause", "PauseController.Resume", "PauseController.TogglePause".
void RegisterPauseOperations();

}  // namespace kd
