#pragma once
// DirectionalLight: the scene's one light, shining along its object's forward axis (+Z). With
// none in the scene the renderer uses a default light slanting down from behind the viewer.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/graphics/LiveList.h"

namespace kd {

class DirectionalLight final : public Component {
    KD_COMPONENT(DirectionalLight)

public:
    void VisitFields(FieldVisitor& v) override {
        v("color", color);
        v("intensity", intensity);
        v("ambient", ambient);
    }
    void OnActivate() override;
    void OnDeactivate() override;

    Color color{1.0f, 0.97f, 0.9f, 1.0f};
    float intensity = 0.75f;
    /// Light on faces turned away from the light (sky-facing faces get all of it, faces turned
    /// to the ground a little less).
    Color ambient{0.5f, 0.52f, 0.58f, 1.0f};

private:
    friend class LiveList<DirectionalLight>;
    ListSlot slot_;
};

}  // namespace kd
