/*
 * Turns a world's live renderers, shadows and light into per-mesh instance batches for one frame.
 * Build sets the camera's view first, because see-through instances are sorted by their depth in
 * it, and sorts last, once they are all gathered. The batches themselves persist between builds;
 * only their contents are emptied.
 */
#include "platform/graphics/DrawList.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/graphics/BlobShadow.h"
#include "platform/graphics/DirectionalLight.h"
#include "platform/graphics/GraphicsScene.h"
#include "platform/graphics/MeshRenderer.h"

namespace kd {

namespace {
// Without a light in the scene: slanting down and away from a viewer who looks along +Z.
const Vec3 kDefaultTowardLight = SafeNormalize(Vec3{-0.4f, 1.0f, -0.6f});
constexpr Color kDefaultLightColor{0.75f, 0.73f, 0.68f, 1.0f};
constexpr Color kDefaultAmbient{0.5f, 0.52f, 0.58f, 1.0f};
}  // namespace

DrawList::DrawList() {
    shadows_.reserve(256);
}

void DrawList::Build(const World& world, Vec2 screen) {
    Clear();
    const Camera* camera = Camera::Main(world);
    if (camera == nullptr) {
        return;
    }
    hasCamera_ = true;
    clearColor_ = camera->clearColor;
    view_ = CameraView::Of(*camera, screen);
    GatherLight(world);
    GatherRenderers(world);
    GatherShadows(world);
    SortTransparent();
}

std::size_t DrawList::InstanceCount() const {
    std::size_t count = 0;
    for (const MeshBatch& batch : opaque_) {
        count += batch.instances.size();
    }
    for (const MeshBatch& batch : transparent_) {
        count += batch.instances.size();
    }
    return count;
}

// Empties the batches but keeps them with their keys and storage, so later frames can refill them
// without allocating. view_ and light_ are not reset: without a camera they still hold an earlier
// build's values.
void DrawList::Clear() {
    hasCamera_ = false;
    clearColor_ = kNoCameraColor;
    for (MeshBatch& batch : opaque_) {
        batch.instances.clear();
    }
    for (MeshBatch& batch : transparent_) {
        batch.instances.clear();
    }
    shadows_.clear();
}

void DrawList::GatherLight(const World& world) {
    light_ = LightData{kDefaultTowardLight, kDefaultLightColor, kDefaultAmbient};
    const GraphicsScene* scene = GraphicsScene::Of(&world);
    const DirectionalLight* light = scene != nullptr ? scene->Light() : nullptr;
    if (light == nullptr) {
        return;
    }
    // Forward is the way the light travels, so it is negated; a zero result keeps the default
    // direction.
    const Vec3 toward = SafeNormalize(-light->Object().Forward());
    if (toward != Vec3{0.0f}) {
        light_.towardLight = toward;
    }
    light_.color = light->color * light->intensity;
    light_.ambient = light->ambient;
}

void DrawList::GatherRenderers(const World& world) {
    const GraphicsScene* scene = GraphicsScene::Of(&world);
    if (scene == nullptr) {
        return;
    }
    for (const MeshRenderer* renderer : scene->Renderers()) {
        const MaterialValues look = renderer->CurrentMaterial();
        // Alpha of 0 or less draws nothing; 0.5 goes to the see-through batches, 1 or more to the
        // opaque ones.
        if (look.color.w <= 0.0f) {
            continue;
        }
        auto& batches = look.color.w < 1.0f ? transparent_ : opaque_;
        BatchFor(batches, MeshKeyFor(*renderer))
            .instances.push_back(
                MeshInstance{renderer->Object().WorldMatrix() * renderer->ShapeMatrix(), look.color,
                             Vec4{look.emission, 0.0f}});
    }
}

void DrawList::GatherShadows(const World& world) {
    const GraphicsScene* scene = GraphicsScene::Of(&world);
    if (scene == nullptr) {
        return;
    }
    for (const BlobShadow* shadow : scene->Shadows()) {
        const Vec3 at = shadow->Object().Position();
        // With groundHeight 1, an object at y 7 has height 6: the default opacity 0.55 halves to
        // 0.275 and the default radius 0.5 becomes 0.5 / 1.75, about 0.29.
        const float height = at.y - shadow->groundHeight;
        const float opacity = shadow->OpacityAt(height);
        if (opacity <= 0.0f) {
            continue;
        }
        shadows_.push_back(
            ShadowInstance{{at.x, shadow->groundHeight, at.z}, shadow->RadiusAt(height), opacity});
    }
}

// Column 3 of a model matrix is the shape's centre in world space, its offset included. The order
// holds within one batch, not between batches of different meshes.
void DrawList::SortTransparent() {
    const CameraView& v = view_;
    for (MeshBatch& batch : transparent_) {
        std::sort(batch.instances.begin(), batch.instances.end(),
                  [&v](const MeshInstance& a, const MeshInstance& b) {
                      return v.Depth(Vec3(a.model[3])) > v.Depth(Vec3(b.model[3]));
                  });
    }
}

// Finds the key's batch by linear search or appends a new one. Appending can move the vector's
// elements, so the returned reference holds only until the next append; GatherRenderers uses it at
// once.
MeshBatch& DrawList::BatchFor(std::vector<MeshBatch>& batches, MeshKey key) {
    for (MeshBatch& batch : batches) {
        if (batch.key == key) {
            return batch;
        }
    }
    MeshBatch& added = batches.emplace_back();
    added.key = key;
    added.instances.reserve(64);
    return added;
}

}  // namespace kd
