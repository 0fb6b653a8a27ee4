#pragma once
// BlobShadow: a soft dark disc on the ground under its object (characters, pickups). The disc
// sits at `groundHeight` below the object's world position; it shrinks and fades as the object
// rises, so that a jumping coin reads as lifting off.

#include "platform/Component.h"
#include "platform/graphics/LiveList.h"

namespace kd {

class BlobShadow final : public Component {
    KD_COMPONENT(BlobShadow)

public:
    BlobShadow() = default;
    explicit BlobShadow(float radiusValue) : radius(radiusValue) {}

    /// Radius and darkness (0 to 1) of the disc for an object at height `height` above the
    /// ground; both fall as the height grows and reach zero darkness at kFadeHeight.
    float RadiusAt(float height) const;
    float OpacityAt(float height) const;

    void VisitFields(FieldVisitor& v) override {
        v("radius", radius).AtLeast(0.0f);
        v("opacity", opacity).Within(0.0f, 1.0f);
        v("groundHeight", groundHeight);
    }
    void OnActivate() override;
    void OnDeactivate() override;

    static constexpr float kFadeHeight = 12.0f;

    float radius = 0.5f;        ///< disc radius for an object standing on the ground
    float opacity = 0.55f;      ///< darkness at the disc's centre
    float groundHeight = 0.0f;  ///< world height of the ground the disc lies on

private:
    friend class LiveList<BlobShadow>;
    ListSlot slot_;
};

}  // namespace kd
