#pragma once
// DrawList: what one frame draws, gathered from a world without any graphics API: the main
// camera's view, the light, and one batch of instances per shared mesh (see Shapes.h). A GPU
// renderer turns each non-empty batch into one instanced draw call, so the number of calls
// follows the number of mesh kinds in view, never the number of copies.
//
// Build reuses its storage, so a steady frame allocates nothing once the batches have grown to
// the scene's size.

#include <cstddef>
#include <span>
#include <vector>

#include "platform/Math.h"
#include "platform/graphics/CameraView.h"
#include "platform/graphics/Shapes.h"

namespace kd {

class World;

/// One drawn copy of a mesh: its placement and its renderer's own look.
struct MeshInstance {
    Mat4 model{1.0f};
    Color color{1.0f};
    Vec4 emission{0.0f};  ///< rgb, w unused
};

/// Every instance of one mesh, opaque or see-through.
struct MeshBatch {
    MeshKey key;
    std::vector<MeshInstance> instances;
};

/// One soft disc on the ground.
struct ShadowInstance {
    Vec3 centre{0.0f};
    float radius = 0.5f;
    float opacity = 0.5f;
};

struct LightData {
    Vec3 towardLight{0.0f, 1.0f, 0.0f};  ///< unit vector from a surface toward the light
    Color color{1.0f};                   ///< colour times intensity
    Color ambient{0.5f};
};

class DrawList {
public:
    DrawList();

    /// Clears the list and gathers the live renderers and shadows of `world`'s graphics scene
    /// as its main camera sees them on a screen of `screen` pixels. Without a main camera (or
    /// a graphics scene) the list is empty and only the clear colour is set.
    void Build(const World& world, Vec2 screen);

    bool HasCamera() const { return hasCamera_; }
    const CameraView& View() const { return view_; }
    const LightData& Light() const { return light_; }
    Color ClearColor() const { return clearColor_; }
    /// Batches of opaque instances; some may be empty.
    std::span<const MeshBatch> Opaque() const { return opaque_; }
    /// Batches of see-through instances (alpha below 1), each sorted far to near.
    std::span<const MeshBatch> Transparent() const { return transparent_; }
    std::span<const ShadowInstance> Shadows() const { return shadows_; }
    /// Mesh instances in all batches.
    std::size_t InstanceCount() const;

    /// The default clear colour when no camera is live.
    static constexpr Color kNoCameraColor{0.1f, 0.1f, 0.12f, 1.0f};

private:
    void Clear();
    void GatherRenderers(const World& world);
    void GatherShadows(const World& world);
    void GatherLight(const World& world);
    void SortTransparent();
    MeshBatch& BatchFor(std::vector<MeshBatch>& batches, MeshKey key);

    CameraView view_;
    LightData light_;
    Color clearColor_ = kNoCameraColor;
    std::vector<MeshBatch> opaque_;
    std::vector<MeshBatch> transparent_;
    std::vector<ShadowInstance> shadows_;
    bool hasCamera_ = false;
};

}  // namespace kd
