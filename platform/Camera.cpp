/*
 * Finds the main camera by a depth-first walk from the world's roots, made anew on each call, so a
 * change of `main` or liveness shows at once.
 */
#include "platform/Camera.h"

#include "platform/World.h"

namespace kd {

namespace {
Camera* FindMain(const SceneObject& object) {
    // An object that is not live hides its whole subtree from the search.
    if (!object.IsLive()) {
        return nullptr;
    }
    for (const auto& component : object.Components()) {
        auto* camera = dynamic_cast<Camera*>(component.get());
        if (camera != nullptr && camera->main) {
            return camera;
        }
    }
    // Children come after the object's own components, so a parent's camera wins.
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (Camera* found = FindMain(object.Child(i))) {
            return found;
        }
    }
    return nullptr;
}
}  // namespace

Camera* Camera::Main(const World& world) {
    for (std::size_t i = 0; i < world.RootCount(); ++i) {
        if (Camera* found = FindMain(world.RootAt(i))) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace kd
