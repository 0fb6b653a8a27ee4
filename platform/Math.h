#pragma once
// Vector math with the game's conventions: +X right, +Y up, +Z forward; Euler angles in degrees
// applied about z, then x, then y (R = Ry * Rx * Rz). No function here ever returns a NaN for a
// finite input.

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kd {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Red, green, blue and alpha, each 0 to 1.
using Color = glm::vec4;

inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

/// Vectors of this length or less normalise to zero.
inline constexpr float kNormalizeEpsilon = 0.00001f;

/// The identity rotation.
inline Quat IdentityRotation() {
    return Quat{1.0f, 0.0f, 0.0f, 0.0f};
}

/// Unit vector along `v`, or the zero vector when |v| <= 0.00001. Inline: marching, aiming and
/// facing call it for every enemy at every frame.
inline Vec3 SafeNormalize(const Vec3& v) {
    const float length = glm::length(v);
    return length > kNormalizeEpsilon ? v / length : Vec3{0.0f};
}

/// Rotation for Euler angles in degrees: about z, then x, then y.
Quat EulerRotation(Vec3 degrees);

/// Euler angles in degrees (each in [0, 360)) that EulerRotation turns back into `rotation`.
Vec3 EulerAngles(Quat rotation);

/// Rotation by `degrees` about `axis` (any length but zero; a zero axis gives the identity).
Quat AngleAxis(float degrees, Vec3 axis);

/// Rotation whose forward axis points along `forward` and whose up axis leans to `up`. Returns
/// `fallback` when `forward` is (near) zero or parallel to `up`.
Quat LookRotation(const Vec3& forward, const Vec3& up, const Quat& fallback);

/// Shortest-path spherical interpolation from `a` to `b`; `t` outside 0..1 extrapolates.
Quat SlerpShortest(Quat a, Quat b, float t);

/// Rigid transform matrix for a position, rotation and scale.
Mat4 ComposeTransform(Vec3 position, Quat rotation, Vec3 scale);

/// True when every component is finite. Inline, and by reference: every transform write checks.
inline bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace kd
