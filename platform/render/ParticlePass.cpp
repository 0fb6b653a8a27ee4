/*
 * Each Draw gathers the visible particles of all effects into one array, copies it to a stream
 * buffer and draws a four-corner fan per entry. Init must have succeeded first, as it records the
 * quad and the instance layout in array_. Draw leaves culling and depth writes switched on,
 * whatever they were before.
 */
#include "platform/render/ParticlePass.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/World.h"
#include "platform/fx/EffectsSystem.h"
#include "platform/fx/ParticleSystem.h"

namespace kd {

namespace {

// The camera's right and up vectors carry the corners, which keeps the quad facing the viewer.
// Size is the full width: size 2 reaches 1 unit from the centre along each axis.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    float radius = 0.5 * aPositionSize.w;
    vec3 world = aPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * radius;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Solid out to 0.55 of the radius, then fading to nothing at 1, which hides the square's corners.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float fade = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * fade);
}
)";

}  // namespace

bool ParticlePass::Init(std::string& error) {
    program_ = gl::BuildProgram(kVertex, kFragment, error);
    if (program_.Get() == 0) {
        return false;
    }
    viewProjection_ = glGetUniformLocation(program_.Get(), "uViewProjection");
    cameraRight_ = glGetUniformLocation(program_.Get(), "uCameraRight");
    cameraUp_ = glGetUniformLocation(program_.Get(), "uCameraUp");
    array_ = gl::MakeVertexArray();
    corners_ = gl::MakeBuffer();
    glBindVertexArray(array_.Get());
    const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    glBindBuffer(GL_ARRAY_BUFFER, corners_.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    gl::FloatAttribute(0, 2, 0, 0);
    // The buffer must exist and be bound before the array can point at it; Draw may grow it later
    // under the same name.
    instances_.Reserve(sizeof(Instance));
    // Position and size travel as one vec4, so `size` has to stay right after `position` in
    // Instance.
    gl::FloatAttribute(1, 4, sizeof(Instance), offsetof(Instance, position), 1);
    gl::FloatAttribute(2, 4, sizeof(Instance), offsetof(Instance, color), 1);
    glBindVertexArray(0);
    gathered_.reserve(1024);
    return true;
}

void ParticlePass::Gather(const World& world) {
    // Keeps the allocated memory, so a steady particle count allocates nothing here.
    gathered_.clear();
    const EffectsSystem* effects = world.FindSystem<EffectsSystem>();
    if (effects == nullptr) {
        return;
    }
    for (const ParticleSystem* effect : effects->Effects()) {
        const auto positions = effect->Positions();
        const auto sizes = effect->Sizes();
        const auto colors = effect->Colors();
        // The three arrays are parallel: index i is the same particle in each, and positions sets
        // the count.
        for (std::size_t i = 0; i < positions.size(); ++i) {
            // A particle of zero size or zero alpha would add nothing to the picture, so it is not
            // uploaded.
            if (sizes[i] > 0.0f && colors[i].w > 0.0f) {
                gathered_.push_back(Instance{positions[i], sizes[i], colors[i]});
            }
        }
    }
}

void ParticlePass::Draw(const World& world, const CameraView& view, DrawStats& stats) {
    Gather(world);
    if (gathered_.empty()) {
        return;
    }
    const std::size_t bytes = gathered_.size() * sizeof(Instance);
    instances_.Reserve(bytes);
    instances_.Write(0, gathered_.data(), bytes);
    glUseProgram(program_.Get());
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(cameraRight_, 1, glm::value_ptr(view.right));
    glUniform3fv(cameraUp_, 1, glm::value_ptr(view.up));
    glEnable(GL_DEPTH_TEST);
    // Particles are tested against the scene's depth but do not write their own, so the clear rim
    // of one quad cannot cut into another.
    glDepthMask(GL_FALSE);
    // With culling off, the winding of the corners does not matter.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(array_.Get());
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(gathered_.size()));
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    stats.instances += gathered_.size();
    // A fan of four corners makes two triangles.
    stats.triangles += 2 * gathered_.size();
}

}  // namespace kd
