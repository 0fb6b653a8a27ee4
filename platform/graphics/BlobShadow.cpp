/*
 * Works out a ground disc's radius and darkness from its object's height, and lists the shadow
 * with the world's graphics scene while it is active; in a world without that scene it is not
 * listed.
 */
#include "platform/graphics/BlobShadow.h"

#include <algorithm>

#include "platform/graphics/GraphicsScene.h"

namespace kd {

namespace {
// Height at which the disc has shrunk to half its radius.
constexpr float kHalfSizeHeight = 8.0f;

// Heights below the ground count as 0; otherwise a height of -8 would make RadiusAt divide by
// zero.
float Rise(float height) {
    return std::max(height, 0.0f);
}
}  // namespace

float BlobShadow::RadiusAt(float height) const {
    return radius / (1.0f + Rise(height) / kHalfSizeHeight);
}

float BlobShadow::OpacityAt(float height) const {
    return opacity * std::clamp(1.0f - Rise(height) / kFadeHeight, 0.0f, 1.0f);
}

void BlobShadow::OnActivate() {
    if (GraphicsScene* scene = GraphicsScene::Of(GetWorld())) {
        scene->ShadowList().Add(*this);
    }
}

void BlobShadow::OnDeactivate() {
    if (GraphicsScene* scene = GraphicsScene::Of(GetWorld())) {
        scene->ShadowList().Remove(*this);
    }
}

}  // namespace kd
