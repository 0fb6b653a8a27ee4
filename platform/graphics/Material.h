#pragma once
// Materials: how a surface looks. A Material component is a named look that scene data points
// at (a soldier's live and death looks); a MeshRenderer never shares one: it copies the values
// into its own state, so that one soldier's death fade never fades its pool mates.

#include "platform/Component.h"
#include "platform/Math.h"

namespace kd {

/// The values of a look. The renderer lights `color` and adds `emission` unlit.
struct MaterialValues {
    Color color{1.0f};    ///< surface colour; alpha below 1 draws see-through
    Vec3 emission{0.0f};  ///< light of its own, added after lighting (glows, flashes)

    bool operator==(const MaterialValues&) const = default;
};

/// The values a fraction `t` of the way from `from` to `to`; `t` is clamped to 0..1 first, and
/// every value (colour, alpha, emission) moves by the same fraction.
MaterialValues Blend(const MaterialValues& from, const MaterialValues& to, float t);

/// A named look for renderers to take or blend toward.
class Material final : public Component {
    KD_COMPONENT(Material)

public:
    Material() = default;
    explicit Material(MaterialValues v) : values(v) {}

    void VisitFields(FieldVisitor& v) override {
        v("color", values.color);
        v("emission", values.emission);
    }

    MaterialValues values;
};

}  // namespace kd
