#include "platform/graphics/CameraView.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Camera.h"
#include "platform/SceneObject.h"
#include "platform/maths/GlmFunctions.h"

namespace kd {

CameraView CameraView::Of(const Camera& camera, Vec2 screen) {
    const SceneObject& object = camera.Object();
    CameraView v;
    v.position = object.Position();
    const Quat rotation = object.Rotation();
    v.right = rotation * kRight;
    v.up = rotation * kUp;
    v.forward = rotation * kForward;
    v.screen = screen.x > 0.0f && screen.y > 0.0f ? screen : Vec2{1.0f};
    // The camera's own frame is left-handed like the world's, so the view is the plain inverse
    // of its pose and the projection is the left-handed one.
    v.view = glm::inverse(ComposeTransform(v.position, rotation, Vec3{1.0f}));
    const float nearPlane = std::max(camera.nearPlane, 1e-4f);
    const float farPlane = std::max(camera.farPlane, nearPlane * 2.0f);
    const float fov = glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f));
    v.projection = maths::PerspectiveLH_NO(fov, v.screen.x / v.screen.y, nearPlane, farPlane);
    v.viewProjection = v.projection * v.view;
    return v;
}

std::optional<Vec2> CameraView::WorldToScreen(Vec3 point) const {
    const Vec4 clip = viewProjection * Vec4(point, 1.0f);
    if (clip.w <= 1e-6f) {
        return std::nullopt;
    }
    const Vec2 ndc = Vec2(clip) / clip.w;
    return (ndc * 0.5f + 0.5f) * screen;
}

}  // namespace kd
