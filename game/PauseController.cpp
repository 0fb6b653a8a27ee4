#include "game/PauseController.h"

#include "platform/Operations.h"
#include "platform/World.h"

namespace kd {

void PauseController::Pause() {
    Show(true);
}

void PauseController::Resume() {
    Show(false);
}

void PauseController::TogglePause() {
    Show(!_paused);
}

void PauseController::OnDeactivate() {
    if (_paused) {
        _paused = false;
        GetWorld()->SetPaused(false);
    }
}

void PauseController::Show(bool paused) {
    _paused = paused;
    SetActive(_pausedScreen, paused);
    SetActive(_pauseButton, !paused);
    GetWorld()->SetPaused(paused);
}

void RegisterPauseOperations() {
    Operations::Register<&PauseController::Pause>("Pause");
    Operations::Register<&PauseController::Resume>("Resume");
    Operations::Register<&PauseController::TogglePause>("TogglePause");
}

}  // namespace kd
