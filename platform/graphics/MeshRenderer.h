#pragma once
// MeshRenderer: draws one primitive shape (box, sphere, cylinder, capsule, cone, ring, plane) at
// its object, sized and coloured per object; models are trees of such objects. Each renderer
// owns its material state (colour and emission): setting, blending or recolouring one renderer
// never changes another, even a copy of the same template.
//
// Every shape fills the unit cube centred on the object (a plane: the unit square in x and z,
// facing +Y; a ring: a flat band in x and z whose hole is `innerRadius` of its width), then
// `size` stretches it and `offset` moves it, both in the object's own axes. A capsule keeps
// round ends for the proportions of its `size`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/graphics/LiveList.h"
#include "platform/graphics/Material.h"

namespace kd {

enum class Shape : std::uint8_t { Box, Sphere, Cylinder, Capsule, Cone, Ring, Plane };
inline constexpr int kShapeCount = 7;

/// The data name of a shape: "box", "sphere", "cylinder", "capsule", "cone", "ring", "plane".
std::string_view ShapeName(Shape shape);
/// The shape a data name stands for; empty for an unknown name.
std::optional<Shape> ParseShape(std::string_view name);

class MeshRenderer final : public Component {
    KD_COMPONENT(MeshRenderer)

public:
    MeshRenderer() = default;
    /// A renderer built in code: shape, size and colour.
    MeshRenderer(Shape shape, Vec3 size, Color color);

    // ---- material state (this renderer only) ------------------------------------------

    /// The look drawn now.
    MaterialValues CurrentMaterial() const { return {color, emission}; }
    /// Takes the values of `material` as this renderer's own.
    void SetMaterial(const Material& material) { SetMaterial(material.values); }
    void SetMaterial(const MaterialValues& values);
    /// Moves the current look `fraction` (clamped to 0..1) of the way to `material`'s values.
    void BlendToward(const Material& material, float fraction);
    /// Sets the colour (alpha included); emission stays.
    void SetColor(Color value) { color = value; }
    Color GetColor() const { return color; }

    // ---- shape ------------------------------------------------------------------------

    /// The shape drawn. Set from `shapeName` when the renderer is created (an unknown name
    /// draws a box and writes a log line), or by SetShape.
    Shape GetShape() const { return shape_; }
    void SetShape(Shape shape);
    /// Local matrix of the shape within its object: offset, then size.
    Mat4 ShapeMatrix() const;

    // ---- component ----------------------------------------------------------------------

    void VisitFields(FieldVisitor& v) override {
        v("shape", shapeName);
        v("size", size).AtLeast(0.0f);
        v("offset", offset);
        v("color", color);
        v("emission", emission);
        v("innerRadius", innerRadius).Within(0.0f, 0.99f);
    }
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    std::string shapeName = "box";
    Vec3 size{1.0f};
    Vec3 offset{0.0f};
    Color color{1.0f};
    Vec3 emission{0.0f};
    float innerRadius = 0.8f;  ///< rings only: the hole's share of the width, 0 to 0.99

private:
    friend class LiveList<MeshRenderer>;
    Shape shape_ = Shape::Box;
    ListSlot slot_;
};

}  // namespace kd
