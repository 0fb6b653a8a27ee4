#pragma once
// MeshPass: draws a DrawList's mesh batches (one instanced call per non-empty batch, flat
// shaded by one directional light) and its blob shadows (one instanced call for all of them).
// Needs a current GL context for its whole life.

#include <span>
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

    /// Uploads every instance of `list` (once per frame, before the draws below).
    void Upload(const DrawList& list);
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
    void DrawBatches(std::span<const MeshBatch> batches, std::size_t firstOffset, DrawStats& stats);

    gl::Program meshProgram_;
    GLint viewProjection_ = -1;
    GLint towardLight_ = -1;
    GLint lightColor_ = -1;
    GLint ambient_ = -1;
    gl::StreamBuffer instances_;
    std::size_t transparentOffset_ = 0;  // bytes before the first see-through instance
    std::vector<GpuMesh> meshes_;

    gl::Program shadowProgram_;
    GLint shadowViewProjection_ = -1;
    gl::VertexArray shadowArray_;
    gl::Buffer shadowQuad_;
    gl::StreamBuffer shadowInstances_;
};

}  // namespace kd
