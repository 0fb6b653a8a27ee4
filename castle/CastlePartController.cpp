/*
 * Swaps castle parts: activating this one hides the one linked to it.
 */
#include "castle/CastlePartController.h"

#include "platform/SceneObject.h"

namespace kd {

void CastlePartController::OnActivate() {
    if (SceneObject* previous = previousPart.Get()) {
        previous->SetActive(false);
    }
}

}  // namespace kd
