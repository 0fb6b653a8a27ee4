#include "autoplay/Slips.h"

#include <cmath>
#include "platform/maths/Maths.h"

namespace kd {

namespace {

// Mixed into the run's seed so that the slips' sequence is not the world's own.
constexpr std::uint64_t kSlipsSalt = 0x6e6f76696365ULL;

}  // namespace

Slips::Slips(std::uint64_t seed, float aimErrorDegrees, float dragError)
    : random_(seed ^ kSlipsSalt),
      aimErrorRadians_(glm::radians(aimErrorDegrees)),
      dragError_(dragError) {}

Vec2 Slips::Aimed(Vec2 direction) {
    const float angle = random_.Range(-aimErrorRadians_, aimErrorRadians_);
    const float c = maths::Cos(angle);
    const float s = maths::Sin(angle);
    return {direction.x * c - direction.y * s, direction.x * s + direction.y * c};
}

float Slips::Dragged(float length) {
    return length * (1.0f + random_.Range(-dragError_, dragError_));
}

float Slips::Hesitation(Seconds stretch) {
    return random_.Range(stretch.least, stretch.most);
}

}  // namespace kd
