/*
 * Turns one widget item into quads appended to the caller's sprite batch; nothing is drawn here,
 * so items cover one another in the order they are passed in. The item's kind picks the image or
 * the text path. Shapes are worked out in the item's own flat rectangle, y upward, and its
 * transform then places them in space. No state is kept between calls.
 */
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/maths/Maths.h"
#include "platform/render/SpriteBatch.h"
#include "platform/ui/UiSystem.h"

namespace kd {

namespace {

Vec3 At(const Mat4& transform, Vec2 p) {
    return Vec3(transform * Vec4(p, 0.0f, 1.0f));
}

// Where a ray from the centre at `turn` (0 to 1, clockwise from 12 o'clock) leaves the
// rectangle 0..size.
Vec2 OnEdge(Vec2 size, float turn) {
    const float angle = 2.0f * std::numbers::pi_v<float> * turn;
    const Vec2 direction{maths::Sin(angle), maths::Cos(angle)};
    const Vec2 half = size * 0.5f;
    // An axis the ray barely moves along gets a huge distance, which avoids dividing by zero and
    // leaves the other axis to win the minimum: for size 100 x 50 at turn 0.25, tx is 50 and the
    // result (100, 25).
    const float tx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e30f;
    const float ty = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e30f;
    return half + direction * std::min(tx, ty);
}

// A fan from the centre to the edge, split at the corners so that each piece is one triangle
// (the edge between two corners is straight).
void PaintRadial(SpriteBatch& batch, const UiDrawItem& item) {
    const Vec2 size = item.size;
    // The top right corner's turn; the others mirror it. A square gives 0.125, 0.375, 0.625 and
    // 0.875.
    const float cornerTurn = maths::Atan2(size.x, size.y) / (2.0f * std::numbers::pi_v<float>);
    const std::array<float, 4> corners{cornerTurn, 0.5f - cornerTurn, 0.5f + cornerTurn,
                                       1.0f - cornerTurn};
    const Vec3 centre = At(item.transform, size * 0.5f);
    float from = 0.0f;
    // Up to five pieces, the last ending at 1. A fill of 0.5 on a square makes three: 0 to 0.125,
    // to 0.375, to 0.5.
    for (std::size_t i = 0; i <= corners.size() && from < item.fill; ++i) {
        const float to = std::min(i < corners.size() ? corners[i] : 1.0f, item.fill);
        const Vec3 a = At(item.transform, OnEdge(size, from));
        const Vec3 b = At(item.transform, OnEdge(size, to));
        // Repeating b collapses the quad into a triangle.
        batch.Quad(centre, a, b, b, item.color);
        from = to;
    }
}

void PaintImage(SpriteBatch& batch, const UiDrawItem& item) {
    if (item.fill <= 0.0f || item.color.w <= 0.0f) {
        return;
    }
    switch (item.fillMethod) {
        case FillMethod::Horizontal:
            batch.Rect(item.transform, {0.0f, 0.0f}, {item.size.x * item.fill, item.size.y},
                       item.color);
            break;
        case FillMethod::Vertical:
            batch.Rect(item.transform, {0.0f, 0.0f}, {item.size.x, item.size.y * item.fill},
                       item.color);
            break;
        case FillMethod::Radial:
            PaintRadial(batch, item);
            break;
    }
}

void PaintText(SpriteBatch& batch, const UiDrawItem& item) {
    float x = 0.5f;
    if (item.align == TextAlign::Left) {
        x = 0.0f;
    } else if (item.align == TextAlign::Right) {
        x = 1.0f;
    }
    float size = item.fontSize;
    if (item.shrinkToFit) {
        const float width = batch.GetFont().Measure(item.text, size).x;
        // Only ever shrinks: text 200 wide in a 100 wide rectangle goes from size 40 to 20.
        if (width > item.size.x && width > 0.0f) {
            size *= item.size.x / width;
        }
    }
    // The same x picks the point in the rectangle and the text's anchor, so right-aligned text
    // ends at the right edge.
    batch.Text(item.transform, item.text, size, {item.size.x * x, item.size.y * 0.5f},
               TextAnchor{x, 0.5f}, item.color);
}

}  // namespace

void PaintUiItem(SpriteBatch& batch, const UiDrawItem& item) {
    if (item.kind == UiDrawItem::Kind::Image) {
        PaintImage(batch, item);
    } else {
        PaintText(batch, item);
    }
}

}  // namespace kd
