#pragma once
// GraphicsScene: the world service that lists what is live to draw (renderers, blob shadows,
// lights). Components list themselves when they become live and leave when they stop, so a
// frame's drawing costs the live parts only, never a walk of the whole tree.
//
// Install it before the first scene is built: objects made live earlier are not listed. A
// world without it (most headless tests) runs the same; nothing is listed and nothing drawn.

#include <span>

#include "platform/World.h"
#include "platform/graphics/LiveList.h"

namespace kd {

class BlobShadow;
class DirectionalLight;
class MeshRenderer;

class GraphicsScene final : public WorldSystem {
public:
    /// The world's graphics scene, added when it has none.
    static GraphicsScene& Install(World& world);
    /// The world's graphics scene, or null (also for a null world).
    static GraphicsScene* Of(const World* world);

    std::span<MeshRenderer* const> Renderers() const { return renderers_.Items(); }
    std::span<BlobShadow* const> Shadows() const { return shadows_.Items(); }
    /// The light the scene is lit by, or null. A scene is meant to have one; with several, which
    /// one lights it is undefined.
    const DirectionalLight* Light() const;

    // ---- used by the components ---------------------------------------------------------

    LiveList<MeshRenderer>& RendererList() { return renderers_; }
    LiveList<BlobShadow>& ShadowList() { return shadows_; }
    LiveList<DirectionalLight>& LightList() { return lights_; }

private:
    LiveList<MeshRenderer> renderers_;
    LiveList<BlobShadow> shadows_;
    LiveList<DirectionalLight> lights_;
};

}  // namespace kd
