/*
 * Keeps the last four positions in a ring and measures speed across it.
 */
#include "autoplay/HeroTracker.h"

#include <limits>

namespace kd {

void HeroTracker::Follow(Vec3 position, double time) {
    const Track now{position, time};
    // The slot about to be overwritten holds the oldest entry once the ring is full, so it is read
    // first.
    const Track& then = track_[next_];
    speed_ = seen_ && now.time > then.time ? glm::length(now.position - then.position) /
                                                 static_cast<float>(now.time - then.time)
                                           : std::numeric_limits<float>::max();
    track_[next_] = now;
    next_ = (next_ + 1) % track_.size();
    seen_ = seen_ || next_ == 0;
}

void HeroTracker::Lose() {
    seen_ = false;
    next_ = 0;
}

}  // namespace kd
