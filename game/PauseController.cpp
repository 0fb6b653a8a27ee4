/*
 * Keeps the set of holders as bits in _holds and turns changes of that set into effects. The
 * player's methods and HoldPause go through Hold and Release, which both end in SetHolds; the
 * world stops with the first hold and goes on when the last is given up. OnDeactivate clears the
 * bits directly and leaves the screen and the button as they are.
 */
#include "game/PauseController.h"

#include "platform/Operations.h"
#include "platform/World.h"

namespace kd {

void PauseController::Pause() {
    Hold(PauseReason::Player);
}

void PauseController::Resume() {
    Release(PauseReason::Player);
}

void PauseController::TogglePause() {
    // With the shop open _holds is 2: taking out the player's bit, 1, leaves 2, so the toggle is
    // ignored.
    if ((_holds & ~Bit(PauseReason::Player)) != 0) {
        return;
    }
    if (Paused()) {
        Resume();
    } else {
        Pause();
    }
}

void PauseController::Hold(PauseReason reason) {
    SetHolds(_holds | Bit(reason));
}

void PauseController::Release(PauseReason reason) {
    SetHolds(_holds & static_cast<std::uint8_t>(~Bit(reason)));
}

void PauseController::OnDeactivate() {
    if (_holds != 0) {
        _holds = 0;
        GetWorld()->SetPaused(false);
    }
}

// The world hears only of changes: the trace has one `pause` line per hold and release of the
// game as a whole, however many panels take part.
void PauseController::SetHolds(std::uint8_t holds) {
    // Both old states are read before _holds changes, since Paused() reads it too. Releasing the
    // shop from 3 leaves 1, still held, so the world is not called.
    const bool wasPaused = _holds != 0;
    const bool wasPlayer = Paused();
    _holds = holds;
    if (Paused() != wasPlayer) {
        ShowPlayerPause(Paused());
    }
    if ((_holds != 0) != wasPaused) {
        GetWorld()->SetPaused(_holds != 0);
    }
}

void PauseController::ShowPlayerPause(bool paused) {
    SetActive(_pausedScreen, paused);
    SetActive(_pauseButton, !paused);
}

void HoldPause(PauseReason reason, bool hold) {
    PauseController* controller = PauseController::instance.Get();
    if (controller == nullptr || !controller->Object().IsLive()) {
        return;
    }
    if (hold) {
        controller->Hold(reason);
    } else {
        controller->Release(reason);
    }
}

void RegisterPauseOperations() {
    Operations::Register<&PauseController::Pause>("Pause");
    Operations::Register<&PauseController::Resume>("Resume");
    Operations::Register<&PauseController::TogglePause>("TogglePause");
}

}  // namespace kd
