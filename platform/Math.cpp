/*
 * Converts between Euler degrees, axis and angle, look directions and quaternions, and composes
 * transform matrices. Degenerate directions show up as SafeNormalize's zero vector and are
 * answered with the identity or the caller's fallback. EulerRotation and EulerAngles rely on the
 * same axis order, so they must change together.
 */
#include "platform/Math.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/maths/GlmFunctions.h"

namespace kd {

Quat EulerRotation(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = maths::AngleAxis(r.x, kRight);
    const Quat qy = maths::AngleAxis(r.y, kUp);
    const Quat qz = maths::AngleAxis(r.z, kForward);
    return glm::normalize(qy * qx * qz);
}

namespace {
float WrapDegrees(float degrees) {
    float wrapped = maths::Fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // A tiny negative such as -1e-9 plus 360 rounds to exactly 360 in float, which would fall
    // outside the range.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}
}  // namespace

Vec3 EulerAngles(Quat rotation) {
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    maths::ExtractEulerAngleYXZ(glm::mat4_cast(glm::normalize(rotation)), yaw, pitch, roll);
    return {WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)),
            WrapDegrees(glm::degrees(roll))};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const Vec3 unit = SafeNormalize(axis);
    if (unit == Vec3{0.0f}) {
        return IdentityRotation();
    }
    return maths::AngleAxis(glm::radians(degrees), unit);
}

Quat LookRotation(const Vec3& forward, const Vec3& up, const Quat& fallback) {
    const Vec3 f = SafeNormalize(forward);
    if (f == Vec3{0.0f}) {
        return fallback;
    }
    const Vec3 right = SafeNormalize(glm::cross(up, f));
    if (right == Vec3{0.0f}) {
        return fallback;
    }
    const Vec3 trueUp = glm::cross(f, right);
    const glm::mat3 basis{right, trueUp, f};
    return glm::normalize(glm::quat_cast(basis));
}

Quat SlerpShortest(Quat a, Quat b, float t) {
    // b and -b are the same rotation; flipping the sign makes the blend take the shorter arc.
    if (glm::dot(a, b) < 0.0f) {
        b = -b;
    }
    return glm::normalize(maths::Slerp(a, b, t));
}

Mat4 ComposeTransform(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns applies scale before rotation, along the object's own axes.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4{position, 1.0f};
    return m;
}

}  // namespace kd
