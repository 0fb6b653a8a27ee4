#include "platform/graphics/Material.h"

#include <algorithm>

namespace kd {

MaterialValues Blend(const MaterialValues& from, const MaterialValues& to, float t) {
    // A NaN fraction counts as 0: a broken frame time must not poison a look for good.
    const float f = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
    return MaterialValues{glm::mix(from.color, to.color, f),
                          glm::mix(from.emission, to.emission, f)};
}

}  // namespace kd
