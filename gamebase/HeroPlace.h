#pragma once
// Where the hero is, for what moves toward him without acting on him: a soldier, a coin or a
// reward caught by the vacuum, a combo target's trail. They need his object, not his class, so
// they find it here rather than include the hero from below him.

#include "platform/Handle.h"

namespace kd {

struct HeroPlace {
    /// The object of `HeroMovementController::instance`, set with it; null when that object is
    /// gone.
    static inline ObjectRef hero;
};

}  // namespace kd
