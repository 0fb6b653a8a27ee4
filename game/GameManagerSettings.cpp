// The game manager's settings tab: opening it and the reversed controls.

#include "game/GameManager.h"
#include "game/PauseController.h"
#include "platform/SceneObject.h"

namespace kd {

void GameManager::OpenSetting() {
    if (LevelOver()) {
        return;  // the end screen is the last panel of the level
    }
    SetActive(_settingTab, true);
    HoldPause(PauseReason::Settings, true);
}
void GameManager::CloseSetting() {
    SetActive(_settingTab, false);
    HoldPause(PauseReason::Settings, false);
}

void GameManager::RControlOn() {
    SetActive(_rOnButton, false);
    SetActive(_rOffButton, true);
    ReverseHeroControls(true);
}

void GameManager::RControlOff() {
    SetActive(_rOnButton, true);
    SetActive(_rOffButton, false);
    ReverseHeroControls(false);
}

}  // namespace kd
