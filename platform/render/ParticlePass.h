#pragma once
// ParticlePass: every live particle of the world's effects as a soft round quad facing the
// camera, in one instanced draw call, blended over the scene without depth writes.
// Needs a current GL context for its whole life.

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/graphics/CameraView.h"
#include "platform/render/DrawStats.h"
#include "platform/render/Gl.h"

namespace kd {

class World;

class ParticlePass {
public:
    /// Builds the shader and the quad; false (and `error`) when GL refuses them.
    bool Init(std::string& error);
    /// Draws the particles of `world`'s EffectsSystem (nothing without one) as `view` sees them.
    void Draw(const World& world, const CameraView& view, DrawStats& stats);

private:
    struct Instance {
        Vec3 position;
        float size;
        Color color;
    };
    void Gather(const World& world);

    gl::Program program_;
    GLint viewProjection_ = -1;
    GLint cameraRight_ = -1;
    GLint cameraUp_ = -1;
    gl::VertexArray array_;
    gl::Buffer corners_;
    gl::StreamBuffer instances_;
    std::vector<Instance> gathered_;
};

}  // namespace kd
