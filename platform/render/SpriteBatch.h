#pragma once
// SpriteBatch: flat quads (widget panels, filled images, text) gathered on the CPU and drawn in
// one call per flush, from one texture: the font's distance atlas, whose solid corner serves
// untextured quads. Quads keep their order, so later ones cover earlier ones.
// Needs a current GL context for its whole life.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/render/DrawStats.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"

namespace kd {

/// Where text sits relative to the point it is placed at, along each axis: 0 = the point is
/// the left (bottom) edge, 0.5 = the centre, 1 = the right (top) edge.
struct TextAnchor {
    float x = 0.0f;
    float y = 0.0f;
};

class SpriteBatch {
public:
    /// Builds the shader and uploads `font`'s atlas; `font` must outlive the batch.
    bool Init(const Font& font, std::string& error);

    /// A solid quad with corners a, b, c, d going round its edge.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color);
    /// A solid quad: the rectangle min..max of the plane `transform` maps (x, y) from.
    void Rect(const Mat4& transform, Vec2 min, Vec2 max, Color color);
    /// Text in the plane `transform` maps from, `size` pixels high (in that plane's units),
    /// placed at `at` as `align` says.
    void Text(const Mat4& transform, std::string_view text, float size, Vec2 at, TextAnchor align,
              Color color);

    /// Draws everything added since the last flush through `viewProjection`, blended, without
    /// depth test or writes, then forgets it.
    void Flush(const Mat4& viewProjection, DrawStats& stats);
    bool Empty() const { return vertices_.empty(); }

    const Font& GetFont() const { return *font_; }

private:
    struct Vertex {
        Vec3 position;
        Vec2 uv;
        Color color;
    };
    void TexturedQuad(const Mat4& transform, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                      Color color);

    const Font* font_ = nullptr;
    gl::Program program_;
    GLint viewProjection_ = -1;
    gl::Texture atlas_;
    gl::VertexArray array_;
    gl::Buffer vertexBuffer_;
    gl::Buffer indexBuffer_;
    std::vector<Vertex> vertices_;
};

}  // namespace kd
