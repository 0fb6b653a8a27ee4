#pragma once
// The slips of a person new to the game: a throw aimed a little off and dragged a little too
// long or too short, and the seconds spent making up their mind. Drawn from a generator of their
// own, seeded with the run, so that they never take a draw from the world's generator and a seed
// replays the same slips.

#include <cstdint>

#include "platform/Math.h"
#include "platform/Random.h"

namespace kd {

/// A stretch of seconds, both ends possible.
struct Seconds {
    float least = 0.0f;
    float most = 0.0f;
};

class Slips {
public:
    /// `seed`: the run's seed; `aimErrorDegrees`: the widest a throw goes off its aim, either
    /// side; `dragError`: the largest part of a drag's length it may be off by, either way.
    Slips(std::uint64_t seed, float aimErrorDegrees, float dragError);

    /// `direction` (length 1) turned by an aim error drawn within the widest, either side.
    Vec2 Aimed(Vec2 direction);
    /// `length` stretched or shortened by a drag error drawn within the largest.
    float Dragged(float length);
    /// A time to make up one's mind, drawn within `stretch`.
    float Hesitation(Seconds stretch);

private:
    Random random_;
    float aimErrorRadians_;
    float dragError_;
};

}  // namespace kd
