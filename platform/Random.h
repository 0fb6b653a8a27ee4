#pragma once
// The world's random generator. One per world, seedable, so that a seed and an input script
// replay a run exactly. Results do not depend on the standard library's distributions, whose
// algorithms differ between implementations.

#include <cstdint>

#include "platform/Math.h"

namespace kd {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    /// Restarts the sequence from `seed`.
    void Seed(std::uint64_t seed);
    /// A whole number in [min, max); `min` when max <= min.
    int Range(int min, int max);
    /// A number in [min, max], both ends possible; `min` when max <= min.
    float Range(float min, float max);
    /// A number in [0, 1].
    float Value();
    /// A point inside the sphere of radius 1 (the surface included).
    Vec3 InsideUnitSphere();
    /// A unit vector in a uniformly random direction.
    Vec3 OnUnitSphere();
    /// The next raw 64 random bits.
    std::uint64_t Next();

private:
    std::uint64_t state_[4] = {};
};

}  // namespace kd
