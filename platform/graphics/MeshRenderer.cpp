/*
 * Keeps a renderer's shape, placement and own look, and lists it with the graphics scene while it
 * is active. OnCreate takes the shape from its data name, so the constructor and SetShape set name
 * and enum together.
 */
#include "platform/graphics/MeshRenderer.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/graphics/GraphicsScene.h"

namespace kd {

namespace {
// Indexed by the Shape value, so the order must match the enum's.
constexpr std::array<std::string_view, kShapeCount> kShapeNames{
    "box", "sphere", "cylinder", "capsule", "cone", "ring", "plane"};
}  // namespace

std::string_view ShapeName(Shape shape) {
    return kShapeNames[static_cast<std::size_t>(shape)];
}

std::optional<Shape> ParseShape(std::string_view name) {
    for (std::size_t i = 0; i < kShapeNames.size(); ++i) {
        if (kShapeNames[i] == name) {
            return static_cast<Shape>(i);
        }
    }
    return std::nullopt;
}

MeshRenderer::MeshRenderer(Shape shape, Vec3 sizeValue, Color colorValue)
    : shapeName(ShapeName(shape)), size(sizeValue), color(colorValue), shape_(shape) {}

void MeshRenderer::SetMaterial(const MaterialValues& values) {
    color = values.color;
    emission = values.emission;
}

// Starts from the current look, so repeated calls compound: two calls with 0.5 cover 75% of the
// way.
void MeshRenderer::BlendToward(const Material& material, float fraction) {
    SetMaterial(Blend(CurrentMaterial(), material.values, fraction));
}

void MeshRenderer::SetShape(Shape shape) {
    shape_ = shape;
    shapeName = ShapeName(shape);
}

// Points are scaled first and then moved, so size does not stretch offset: with size 2 and offset
// 1, a point at 0.5 lands at 2.
Mat4 MeshRenderer::ShapeMatrix() const {
    return glm::scale(glm::translate(Mat4(1.0f), offset), size);
}

void MeshRenderer::OnCreate() {
    if (const std::optional<Shape> parsed = ParseShape(shapeName)) {
        shape_ = *parsed;
        return;
    }
    LogLine("MeshRenderer on \"" + Object().Name() + "\": unknown shape \"" + shapeName +
            "\", drawn as a box");
    // Only the enum falls back; shapeName keeps the unknown text.
    shape_ = Shape::Box;
}

void MeshRenderer::OnActivate() {
    if (GraphicsScene* scene = GraphicsScene::Of(GetWorld())) {
        scene->RendererList().Add(*this);
    }
}

void MeshRenderer::OnDeactivate() {
    if (GraphicsScene* scene = GraphicsScene::Of(GetWorld())) {
        scene->RendererList().Remove(*this);
    }
}

}  // namespace kd
