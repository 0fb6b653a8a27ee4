/*
 * Requests the main scene on the behaviour's first frame.
 */
#include "game/SceneLoadManager.h"

#include "platform/World.h"

namespace kd {

void SceneLoadManager::OnFirstFrame() {
    GetWorld()->RequestSceneLoad("Main Scene");
}

}  // namespace kd
