/*
 * Enters the light in the graphics scene's list on activation and takes it out on deactivation;
 * without a GraphicsScene both do nothing.
 */
#include "platform/graphics/DirectionalLight.h"

#include "platform/graphics/GraphicsScene.h"

namespace kd {

void DirectionalLight::OnActivate() {
    if (GraphicsScene* scene = GraphicsScene::Of(GetWorld())) {
        scene->LightList().Add(*this);
    }
}

void DirectionalLight::OnDeactivate() {
    if (GraphicsScene* scene = GraphicsScene::Of(GetWorld())) {
        scene->LightList().Remove(*this);
    }
}

}  // namespace kd
