#pragma once
// CameraView: how a camera object sees the world, in the game's left-handed frame. Looking
// along +Z with +Y up, +X is to the right of the screen; depth grows along the camera's +Z.
// Clip space is OpenGL's (-1 to 1 in x, y and z).

#include <optional>

#include "platform/Math.h"

namespace kd {

class Camera;

struct CameraView {
    /// The view of `camera` (its object's world pose; scale ignored) on a screen of `screen`
    /// pixels. A zero-sized screen counts as square.
    static CameraView Of(const Camera& camera, Vec2 screen);

    /// The pixel (y upward, origin at the bottom left) a world point lands on, or empty when
    /// the point is not in front of the camera.
    std::optional<Vec2> WorldToScreen(Vec3 point) const;
    /// Distance of a world point along the camera's forward axis (negative behind it).
    float Depth(Vec3 point) const { return glm::dot(point - position, forward); }

    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 viewProjection{1.0f};
    Vec3 position{0.0f};
    Vec3 right = kRight;
    Vec3 up = kUp;
    Vec3 forward = kForward;
    Vec2 screen{1.0f};
};

}  // namespace kd
