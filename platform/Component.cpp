/*
 * Reaches the world through the owning object, or gives null while unattached.
 */
#include "platform/Component.h"

#include "platform/SceneObject.h"

namespace kd {

World* Component::GetWorld() const {
    return object_ != nullptr ? object_->GetWorld() : nullptr;
}

}  // namespace kd
