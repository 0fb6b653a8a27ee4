#pragma once
// MeshPass: draws a DrawList's mesh batches (one instanced call per non-empty batch, flat
// shaded by one directional light) and its blob shadows (one instanced call for all of them).
// Needs a current GL context for its whole life.

#include <string>
#include <vector>

#include "platform/graphics/DrawList.h"
#include "platform/render/DrawStats.h"
#include "platform/render/Gl.h"

namespace kd {

class MeshPass {
public:
    /// Builds the shaders and the shadow quad; false (and `error`) when GL refuses them.
    bool Init(std::string& error);

    /// Opaque batches with depth writes.
    void DrawOpaque(const DrawList& list, DrawStats& stats);
    /// Soft discs over what is drawn, without depth writes.
    void DrawShadows(const DrawList& list, DrawStats& stats);
    /// See-through batches, blended, far to near within a batch, without depth writes.
    void DrawTransparent(const DrawList& list, DrawStats& stats);

private:
    struct GpuMesh {
        MeshKey key;
        gl::VertexArray vertexArray;
        gl::Buffer vertices;
        gl::Buffer indices;
        GLsizei indexCount = 0;
    };

    GpuMesh& MeshFor(MeshKey key);
    void UseMeshProgram(const DrawList& list);
    void DrawBatch(const MeshBatch& batch, DrawStats& stats);

    gl::Program meshProgram_;
    GLint viewProjection_ = -1;
    GLint towardLight_ = -1;
    GLint lightColor_ = -1;
    GLint ambient_ = -1;
    gl::Buffer instances_;
    std::vector<GpuMesh> meshes_;

    gl::Program shadowProgram_;
    GLint shadowViewProjection_ = -1;
    gl::VertexArray shadowArray_;
    gl::Buffer shadowQuad_;
    gl::Buffer shadowInstances_;
};

}  // namespace kd
