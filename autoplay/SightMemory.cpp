/*
 * Keeps glimpses in a ring of fixed slots and finds the newest one that is old enough to act on.
 * The caller asks Due before Remember, which itself does not check the spacing.
 */
#include "autoplay/SightMemory.h"

#include <cmath>

namespace kd {

namespace {

constexpr std::size_t kSightsPerGlimpse = 256;  // room for a busy field, made once

}  // namespace

SightMemory::SightMemory(float delaySeconds, float everySeconds)
    : delaySeconds_(delaySeconds), everySeconds_(everySeconds) {
    // Two glimpses more than the delay spans: the one acted on is always still kept.
    const auto slots = static_cast<std::size_t>(std::ceil(delaySeconds / everySeconds)) + 2;
    // A delay of 0.5 s with a glimpse every 0.05 s gives 10 + 2 = 12 slots.
    ring_.resize(slots);
    for (Glimpse& glimpse : ring_) {
        glimpse.sights.reserve(kSightsPerGlimpse);
    }
}

bool SightMemory::Due(double now) const {
    if (count_ == 0) {
        return true;
    }
    const Glimpse& last = ring_[(next_ + ring_.size() - 1) % ring_.size()];
    // The small tolerance keeps rounding in the sum from putting a glimpse off by a whole frame.
    return now >= last.time + everySeconds_ - 1e-9;
}

void SightMemory::Remember(double now, std::span<const Sight> sights, const Fence& fence,
                           HeroGlimpse hero) {
    Glimpse& glimpse = ring_[next_];
    glimpse.time = now;
    glimpse.sights.assign(sights.begin(), sights.end());
    glimpse.fence = fence;
    glimpse.hero = hero;
    next_ = (next_ + 1) % ring_.size();
    count_ = std::min(count_ + 1, ring_.size());
}

const Glimpse* SightMemory::Recalled(double now) const {
    // Walks from the newest slot back, so the first one old enough is the newest such. The pointer
    // returned is into the ring, and its contents change once Remember reuses that slot.
    for (std::size_t back = 1; back <= count_; ++back) {
        const Glimpse& glimpse = ring_[(next_ + ring_.size() - back) % ring_.size()];
        if (glimpse.time <= now - delaySeconds_ + 1e-9) {
            return &glimpse;
        }
    }
    return nullptr;
}

void SightMemory::Forget() {
    // The slots keep their lists' memory; a zero count is enough to hide the old glimpses.
    count_ = 0;
    next_ = 0;
}

}  // namespace kd
