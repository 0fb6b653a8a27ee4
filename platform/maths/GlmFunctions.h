#pragma once
// The glm functions the game uses that reach the C library's maths (sin, cos, tan, acos, atan2),
// redone on the game's own with glm's very formulas, so that only the rounding of those calls
// changes. glm's other functions (mix, normalize, length, quat_cast...) use arithmetic and sqrt
// alone and stay as they are. Inline, so that each caller's glm settings apply.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/maths/Maths.h"

namespace kd::maths {

/// glm::angleAxis: the rotation by `radians` about the unit vector `axis`.
inline glm::quat AngleAxis(float radians, const glm::vec3& axis) {
    const float half = radians * 0.5f;
    return glm::quat(Cos(half), axis * Sin(half));
}

/// glm::slerp: spherical interpolation from `x` to `y` the short way, linear where they nearly
/// coincide.
inline glm::quat Slerp(const glm::quat& x, const glm::quat& y, float a) {
    glm::quat z = y;
    float cosTheta = glm::dot(x, y);
    if (cosTheta < 0.0f) {
        z = -y;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1.0f - glm::epsilon<float>()) {
        return glm::quat(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a),
                         glm::mix(x.z, z.z, a));
    }
    const float angle = Acos(cosTheta);
    return (Sin((1.0f - a) * angle) * x + Sin(a * angle) * z) / Sin(angle);
}

/// glm::extractEulerAngleYXZ: the angles about y, x and z, in radians, that make `m`.
inline void ExtractEulerAngleYXZ(const glm::mat4& m, float& yaw, float& pitch, float& roll) {
    yaw = Atan2(m[2][0], m[2][2]);
    const float c2 = glm::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    pitch = Atan2(-m[2][1], c2);
    const float s1 = Sin(yaw);
    const float c1 = Cos(yaw);
    roll = Atan2(s1 * m[1][2] - c1 * m[1][0], c1 * m[0][0] - s1 * m[0][2]);
}

/// glm::perspectiveLH_NO: a left-handed perspective projection onto depth -1..1.
inline glm::mat4 PerspectiveLH_NO(float fovy, float aspect, float zNear, float zFar) {
    const float tanHalfFovy = Tan(fovy / 2.0f);
    glm::mat4 result(0.0f);
    result[0][0] = 1.0f / (aspect * tanHalfFovy);
    result[1][1] = 1.0f / tanHalfFovy;
    result[2][2] = (zFar + zNear) / (zFar - zNear);
    result[2][3] = 1.0f;
    result[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
    return result;
}

}  // namespace kd::maths
