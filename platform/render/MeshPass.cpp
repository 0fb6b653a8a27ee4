/*
 * Init builds two programs and the shadow quad; after that each frame runs Upload and then the
 * draws, all with the same DrawList. Upload packs opaque instances and then see-through ones into
 * a single buffer, and DrawBatches walks the batches in that same order to find each one's bytes
 * again. Mesh geometry is built the first time a key is drawn and kept in meshes_ from then on.
 * The draws share GL state, so each sets the program, depth and blend state it relies on, and
 * those that stop depth writes turn them on again.
 */
#include "platform/render/MeshPass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace kd {

namespace {

// Flat shading from the slope of the world position across the screen: exact for every
// triangle whatever the object's scale, so meshes need no normals. The cross product is taken
// y-by-x because the world frame is left-handed.
constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aModel0;
layout(location = 2) in vec4 aModel1;
layout(location = 3) in vec4 aModel2;
layout(location = 4) in vec4 aModel3;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aEmission;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmission;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = aColor;
    vEmission = aEmission.rgb;
    gl_Position = uViewProjection * world;
}
)";

// The normal comes from derivatives of vWorld, so it is constant over a flat triangle. Ambient
// light depends on its y: a face looking up gets the full amount, one looking sideways 0.85 and
// one looking down 0.7. Emission is added after lighting, so it shows in the dark too, and the sum
// is capped at 1.
constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmission;
uniform vec3 uTowardLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
    float diffuse = max(dot(n, uTowardLight), 0.0);
    vec3 ambient = uAmbient * mix(0.7, 1.0, 0.5 + 0.5 * n.y);
    vec3 lit = vColor.rgb * (ambient + uLightColor * diffuse) + vEmission;
    fragColor = vec4(min(lit, vec3(1.0)), vColor.a);
}
)";

// Corners run from -1 to 1 and spread over x and z, so the quad lies flat. A centre of (3, 0, 5)
// with radius 2 puts corner (-1, 1) at (1, 0.02, 7); the 0.02 lifts it off the ground it darkens.
constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreRadius;
layout(location = 2) in float aOpacity;
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vOpacity;
void main() {
    vCorner = aCorner;
    vOpacity = aOpacity;
    vec3 world = aCentreRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aCentreRadius.w;
    gl_Position = uViewProjection * vec4(world + vec3(0.0, 0.02, 0.0), 1.0);
}
)";

// Full opacity holds out to 0.15 of the radius and reaches zero at 1. The quad's corners lie at
// about 1.41, so they stay clear and the square looks like a disc.
constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in float vOpacity;
out vec4 fragColor;
void main() {
    float fade = 1.0 - smoothstep(0.15, 1.0, length(vCorner));
    fragColor = vec4(0.0, 0.0, 0.0, vOpacity * fade);
}
)";

constexpr GLsizei kInstanceStride = sizeof(MeshInstance);
constexpr GLsizei kShadowStride = sizeof(ShadowInstance);

// Leaves the buffer bound to `target`, which the FloatAttribute calls after it depend on.
template <class T>
void UploadStatic(GLenum target, const gl::Buffer& buffer, const T* data, std::size_t count) {
    glBindBuffer(target, buffer.Get());
    glBufferData(target, static_cast<GLsizeiptr>(count * sizeof(T)), data, GL_STATIC_DRAW);
}

// An attribute holds at most four floats, so the matrix takes locations 1 to 4, one column each.
// These numbers and the struct offsets must match the layout in kMeshVertex. The divisor of 1
// steps them once per instance.
void PointInstanceAttributes(std::size_t offset) {
    for (GLuint column = 0; column < 4; ++column) {
        gl::FloatAttribute(1 + column, 4, kInstanceStride,
                           offset + offsetof(MeshInstance, model) + column * sizeof(Vec4), 1);
    }
    gl::FloatAttribute(5, 4, kInstanceStride, offset + offsetof(MeshInstance, color), 1);
    gl::FloatAttribute(6, 4, kInstanceStride, offset + offsetof(MeshInstance, emission), 1);
}

std::size_t BatchBytes(std::span<const MeshBatch> batches) {
    std::size_t bytes = 0;
    for (const MeshBatch& batch : batches) {
        bytes += batch.instances.size() * sizeof(MeshInstance);
    }
    return bytes;
}

// Writes the batches' instances one after another from `offset`; returns the end.
std::size_t WriteBatches(gl::StreamBuffer& buffer, std::span<const MeshBatch> batches,
                         std::size_t offset) {
    // DrawBatches repeats this walk, so a change in order or size here has to be made there too.
    for (const MeshBatch& batch : batches) {
        const std::size_t bytes = batch.instances.size() * sizeof(MeshInstance);
        buffer.Write(offset, batch.instances.data(), bytes);
        offset += bytes;
    }
    return offset;
}

}  // namespace

bool MeshPass::Init(std::string& error) {
    meshProgram_ = gl::BuildProgram(kMeshVertex, kMeshFragment, error);
    // Built even if the first one failed. `error` is written only on failure, so it holds the
    // shadow program's log when both fail.
    shadowProgram_ = gl::BuildProgram(kShadowVertex, kShadowFragment, error);
    if (meshProgram_.Get() == 0 || shadowProgram_.Get() == 0) {
        return false;
    }
    viewProjection_ = glGetUniformLocation(meshProgram_.Get(), "uViewProjection");
    towardLight_ = glGetUniformLocation(meshProgram_.Get(), "uTowardLight");
    lightColor_ = glGetUniformLocation(meshProgram_.Get(), "uLightColor");
    ambient_ = glGetUniformLocation(meshProgram_.Get(), "uAmbient");
    shadowViewProjection_ = glGetUniformLocation(shadowProgram_.Get(), "uViewProjection");

    shadowArray_ = gl::MakeVertexArray();
    shadowQuad_ = gl::MakeBuffer();
    glBindVertexArray(shadowArray_.Get());
    // Clockwise seen from above, like every front face here.
    const float corners[] = {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f};
    UploadStatic(GL_ARRAY_BUFFER, shadowQuad_, corners, 8);
    gl::FloatAttribute(0, 2, 0, 0);
    // Creates and binds the buffer now so that the array can record its name. Later growth keeps
    // that name, so these pointers are set only once.
    shadowInstances_.Reserve(sizeof(ShadowInstance));
    // Reads four floats from `centre` on; the shader takes the fourth as the radius, which must
    // therefore follow the centre directly.
    gl::FloatAttribute(1, 4, kShadowStride, offsetof(ShadowInstance, centre), 1);
    gl::FloatAttribute(2, 1, kShadowStride, offsetof(ShadowInstance, opacity), 1);
    glBindVertexArray(0);
    return true;
}

void MeshPass::Upload(const DrawList& list) {
    const std::size_t opaque = BatchBytes(list.Opaque());
    // Room for both groups is reserved at once, because a growth between the two writes would lose
    // the first.
    instances_.Reserve(opaque + BatchBytes(list.Transparent()));
    // With 3 opaque instances, the see-through ones start at 3 * sizeof(MeshInstance).
    transparentOffset_ = WriteBatches(instances_, list.Opaque(), 0);
    WriteBatches(instances_, list.Transparent(), transparentOffset_);
    const auto shadows = list.Shadows();
    if (!shadows.empty()) {
        const std::size_t bytes = shadows.size() * sizeof(ShadowInstance);
        // Also moves the array buffer binding from instances_ to the shadow buffer before the
        // write.
        shadowInstances_.Reserve(bytes);
        shadowInstances_.Write(0, shadows.data(), bytes);
    }
}

// Searches the cache by key and builds the mesh on a miss. The reference lasts only until a later
// call adds a mesh, since the vector may then move its elements.
MeshPass::GpuMesh& MeshPass::MeshFor(MeshKey key) {
    for (GpuMesh& mesh : meshes_) {
        if (mesh.key == key) {
            return mesh;
        }
    }
    const MeshData data = BuildMesh(key);
    GpuMesh& mesh = meshes_.emplace_back();
    mesh.key = key;
    mesh.vertexArray = gl::MakeVertexArray();
    mesh.vertices = gl::MakeBuffer();
    mesh.indices = gl::MakeBuffer();
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    glBindVertexArray(mesh.vertexArray.Get());
    UploadStatic(GL_ARRAY_BUFFER, mesh.vertices, data.positions.data(), data.positions.size());
    gl::FloatAttribute(0, 3, sizeof(Vec3), 0);
    // The element buffer binding belongs to the vertex array, so it is made while that array is
    // bound, and the array is unbound before anything else can change it.
    UploadStatic(GL_ELEMENT_ARRAY_BUFFER, mesh.indices, data.indices.data(), data.indices.size());
    glBindVertexArray(0);
    return mesh;
}

void MeshPass::UseMeshProgram(const DrawList& list) {
    glUseProgram(meshProgram_.Get());
    // Uniforms go to the program in use, so glUseProgram comes first.
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(list.View().viewProjection));
    const LightData& light = list.Light();
    glUniform3fv(towardLight_, 1, glm::value_ptr(light.towardLight));
    // The temporary Vec3 lives until the call returns, long enough for GL to copy the values.
    glUniform3fv(lightColor_, 1, glm::value_ptr(Vec3(light.color)));
    glUniform3fv(ambient_, 1, glm::value_ptr(Vec3(light.ambient)));
}

void MeshPass::DrawBatches(std::span<const MeshBatch> batches, std::size_t firstOffset,
                           DrawStats& stats) {
    std::size_t offset = firstOffset;
    for (const MeshBatch& batch : batches) {
        if (batch.instances.empty()) {
            // An empty batch wrote no bytes in Upload, so skipping it keeps `offset` in step.
            continue;
        }
        GpuMesh& mesh = MeshFor(batch.key);
        glBindVertexArray(mesh.vertexArray.Get());
        // ES 3.0 has no base instance: each batch points its mesh's instance attributes at
        // its own stretch of the frame's one instance buffer.
        glBindBuffer(GL_ARRAY_BUFFER, instances_.Get());
        PointInstanceAttributes(offset);
        const auto count = static_cast<GLsizei>(batch.instances.size());
        // The indices are read as 16-bit values from the mesh's own element buffer, starting at
        // its first byte.
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
        ++stats.drawCalls;
        stats.instances += batch.instances.size();
        // A mesh of 36 indices drawn 10 times counts as 120 triangles.
        stats.triangles += batch.instances.size() * static_cast<std::size_t>(mesh.indexCount / 3);
        offset += batch.instances.size() * sizeof(MeshInstance);
    }
    glBindVertexArray(0);
}

void MeshPass::DrawOpaque(const DrawList& list, DrawStats& stats) {
    UseMeshProgram(list);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawBatches(list.Opaque(), 0, stats);
}

void MeshPass::DrawTransparent(const DrawList& list, DrawStats& stats) {
    UseMeshProgram(list);
    glEnable(GL_DEPTH_TEST);
    // Depth is still tested, so opaque meshes hide what is behind them, but see-through surfaces
    // do not block each other.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawBatches(list.Transparent(), transparentOffset_, stats);
    // The mask also governs depth clears, so leaving it off would keep the next clear from
    // working.
    glDepthMask(GL_TRUE);
}

void MeshPass::DrawShadows(const DrawList& list, DrawStats& stats) {
    const auto shadows = list.Shadows();
    if (shadows.empty()) {
        return;
    }
    glUseProgram(shadowProgram_.Get());
    glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE,
                       glm::value_ptr(list.View().viewProjection));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the quad towards the viewer in depth, so it wins against the nearly
    // level surface beneath it.
    glPolygonOffset(-1.0f, -2.0f);
    glBindVertexArray(shadowArray_.Get());
    // The count comes from the list, but the data is what Upload last wrote.
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(shadows.size()));
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    stats.instances += shadows.size();
    stats.triangles += 2 * shadows.size();
}

}  // namespace kd
