#pragma once
// The camera component: how the scene is seen. The renderer draws through the main camera, the
// first live camera marked main in scene order.

#include "platform/Component.h"
#include "platform/Math.h"

namespace kd {

class World;

class Camera final : public Component {
    KD_COMPONENT(Camera)

public:
    /// The first live camera with `main` set, in scene order; null when there is none.
    static Camera* Main(const World& world);

    void VisitFields(FieldVisitor& v) override {
        v("main", main);
        v("fieldOfView", fieldOfView).Within(1.0f, 179.0f);
        v("nearPlane", nearPlane).Above(0.0f);
        v("farPlane", farPlane).Above(0.0f);
        v("clearColor", clearColor);
    }

    bool main = true;
    float fieldOfView = 60.0f;  ///< vertical, in degrees
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    Color clearColor{0.45f, 0.65f, 0.85f, 1.0f};
};

}  // namespace kd
