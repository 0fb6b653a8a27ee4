/*
 * Each shape, plain or glyph, becomes four vertices in vertices_, already moved into the space
 * that the next Flush projects from. Plain shapes sample a solid spot of the font atlas, so one
 * shader and one texture serve both kinds. Init has to succeed first: it stores the font that the
 * adding methods read and the index buffer that Flush draws with. Flush sends the vertices in
 * chunks and empties the list for the next user.
 */
#include "platform/render/SpriteBatch.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace kd {

namespace {

// uint16 indices: a flush draws at most this many quads at a time.
constexpr std::size_t kMaxQuads = 16384;

// GLSL ES wants the version directive on the very first line, so the raw string opens straight
// into it. The three locations match the attributes set up in Init.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The atlas holds distances to glyph outlines; the edge is 0.5. Solid quads read 1 and so
// never show the edge. Text gets a thin dark rim so that it reads over a bright field as well
// as over the sky.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
const float kRim = 0.1;
const vec3 kRimColor = vec3(0.0);
void main() {
    float distance = texture(uAtlas, vUv).r;
    float soft = max(fwidth(distance) * 0.75, 0.001);
    float fill = smoothstep(0.5 - soft, 0.5 + soft, distance);
    float rim = smoothstep(0.5 - kRim - soft, 0.5 - kRim + soft, distance);
    vec3 color = mix(kRimColor, vColor.rgb, fill);
    fragColor = vec4(color, vColor.a * mix(0.55 * rim, 1.0, fill));
}
)";

}  // namespace

bool SpriteBatch::Init(const Font& font, std::string& error) {
    font_ = &font;
    program_ = gl::BuildProgram(kVertex, kFragment, error);
    if (program_.Get() == 0) {
        return false;
    }
    viewProjection_ = glGetUniformLocation(program_.Get(), "uViewProjection");
    glUseProgram(program_.Get());
    // Unit 0 is the one Flush binds the atlas to. The program must be in use for this call to
    // reach it.
    glUniform1i(glGetUniformLocation(program_.Get(), "uAtlas"), 0);

    atlas_ = gl::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, atlas_.Get());
    // Atlas rows are tightly packed bytes. Under the default alignment of 4, a row 510 wide would
    // be read as 512 and the image would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font.AtlasPixels().data());
    // Only level 0 is uploaded, while the default minifying filter expects mipmaps and would leave
    // the texture incomplete. Linear filtering also blends neighbouring distances, which keeps
    // glyph edges smooth when scaled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    std::vector<std::uint16_t> indices;
    indices.reserve(kMaxQuads * 6);
    for (std::size_t q = 0; q < kMaxQuads; ++q) {
        // The last quad starts at 16383 * 4 = 65532 and ends at 65535, the largest uint16. A
        // higher kMaxQuads would wrap round to the first vertices.
        const auto base = static_cast<std::uint16_t>(q * 4);
        // Two triangles share the diagonal from the first corner to the third: quad 2 gets 8, 9,
        // 10 and 8, 10, 11.
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<std::uint16_t>(base + corner));
        }
    }
    array_ = gl::MakeVertexArray();
    vertexBuffer_ = gl::MakeBuffer();
    indexBuffer_ = gl::MakeBuffer();
    glBindVertexArray(array_.Get());
    // The vertex array records this binding, so it must be bound already; Flush then gets the
    // indices by binding the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.Get());
    gl::FloatAttribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
    gl::FloatAttribute(1, 2, sizeof(Vertex), offsetof(Vertex, uv));
    gl::FloatAttribute(2, 4, sizeof(Vertex), offsetof(Vertex, color));
    glBindVertexArray(0);
    vertices_.reserve(4096);
    return true;
}

// Corners are stored as given, with no transform. Repeating one turns the quad into a triangle.
void SpriteBatch::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    const Vec2 uv = font_->SolidUv();
    for (const Vec3& p : {a, b, c, d}) {
        vertices_.push_back(Vertex{p, uv, color});
    }
}

void SpriteBatch::Rect(const Mat4& transform, Vec2 min, Vec2 max, Color color) {
    const Vec2 uv = font_->SolidUv();
    TexturedQuad(transform, min, max, uv, uv, color);
}

void SpriteBatch::TexturedQuad(const Mat4& transform, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                               Color color) {
    // The resulting w is dropped, so transform must be affine; a perspective matrix would lose its
    // divide.
    const auto at = [&](float x, float y) { return Vec3(transform * Vec4(x, y, 0.0f, 1.0f)); };
    vertices_.push_back(Vertex{at(min.x, min.y), {uvMin.x, uvMin.y}, color});
    vertices_.push_back(Vertex{at(max.x, min.y), {uvMax.x, uvMin.y}, color});
    vertices_.push_back(Vertex{at(max.x, max.y), {uvMax.x, uvMax.y}, color});
    vertices_.push_back(Vertex{at(min.x, max.y), {uvMin.x, uvMax.y}, color});
}

void SpriteBatch::Text(const Mat4& transform, std::string_view text, float size, Vec2 at,
                       TextAnchor align, Color color) {
    if (text.empty() || size <= 0.0f) {
        return;
    }
    // With a 100 by 20 block, both anchors 0.5, an ascent of 15 and at = (50, 50), the origin is x
    // = 50 - 50 = 0 and y = 50 + 10 - 15 = 45.
    const Vec2 extent = font_->Measure(text, size);
    // The first baseline sits one ascent below the block's top.
    const Vec2 origin{at.x - extent.x * align.x,
                      at.y + extent.y * (1.0f - align.y) - font_->Ascent(size)};
    font_->Layout(text, size, origin, [&](Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax) {
        TexturedQuad(transform, min, max, uvMin, uvMax, color);
    });
}

void SpriteBatch::Flush(const Mat4& viewProjection, DrawStats& stats) {
    if (vertices_.empty()) {
        return;
    }
    glUseProgram(program_.Get());
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_.Get());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Rect corners run counter-clockwise while the renderer treats clockwise as the front, so
    // culling would remove upright widgets.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(array_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.Get());
    const std::size_t quads = vertices_.size() / 4;
    for (std::size_t first = 0; first < quads; first += kMaxQuads) {
        // Each chunk is uploaded from its own first vertex, so the same indices from 0 fit again.
        // 20000 quads go out as 16384 and then 3616.
        const std::size_t count = std::min(kMaxQuads, quads - first);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 4 * sizeof(Vertex)),
                     vertices_.data() + first * 4, GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats.drawCalls;
        stats.triangles += count * 2;
    }
    glBindVertexArray(0);
    // Culling and depth writes are switched back on, but the depth test stays off and blending
    // stays on; code drawing afterwards must set those as it needs them.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    // Clearing keeps the vector's capacity, so later batches of similar size need no new
    // allocation.
    vertices_.clear();
}

}  // namespace kd
