/*
 * Gives a world one GraphicsScene, reused when Install runs again, and looks it up for the
 * components and the draw list.
 */
#include "platform/graphics/GraphicsScene.h"

#include <memory>

namespace kd {

GraphicsScene& GraphicsScene::Install(World& world) {
    if (GraphicsScene* existing = world.FindSystem<GraphicsScene>()) {
        return *existing;
    }
    return world.AddSystem(std::make_unique<GraphicsScene>());
}

GraphicsScene* GraphicsScene::Of(const World* world) {
    return world != nullptr ? world->FindSystem<GraphicsScene>() : nullptr;
}

// LiveList moves its last entry into a removed one's place, so the front light can change when one
// leaves.
const DirectionalLight* GraphicsScene::Light() const {
    const auto lights = lights_.Items();
    return lights.empty() ? nullptr : lights.front();
}

}  // namespace kd
