#pragma once
// How fast the hero moves, judged as a person judges it: over the last few frames, since a frame
// without a physics step shows him standing still.

#include <array>
#include <cstddef>

#include "platform/Math.h"

namespace kd {

class HeroTracker {
public:
    /// Notes where the hero stands at `time` (scaled seconds), once a frame.
    void Follow(Vec3 position, double time);
    /// Forgets him: he is gone.
    void Lose();
    /// Whether he has been followed for as many frames as the track holds, so his speed counts.
    bool Seen() const { return seen_; }
    /// His speed over the track, units per second; the largest float until he is seen.
    float Speed() const { return speed_; }

private:
    struct Track {
        Vec3 position{0.0f};
        double time = 0.0;
    };

    std::array<Track, 4> track_{};
    std::size_t next_ = 0;
    bool seen_ = false;
    float speed_ = 0.0f;
};

}  // namespace kd
