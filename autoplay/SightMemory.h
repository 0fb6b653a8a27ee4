#pragma once
// What the novice player remembers having seen: a short ring of glimpses of the field, one every
// few hundredths of a second, so that it can act on what was on the screen a reaction time ago,
// as a person does, rather than on what is there now. Its slots are made once: remembering copies
// into them and allocates nothing once they have grown to the busiest field seen.

#include <cstddef>
#include <span>
#include <vector>

#include "autoplay/FieldView.h"
#include "platform/Math.h"

namespace kd {

/// The hero as a glimpse caught him.
struct HeroGlimpse {
    Vec2 at{0.0f};       ///< on the ground
    float speed = 0.0f;  ///< units per second, as the tracker judged it
    bool seen = false;   ///< false: he was not on the field, or not followed long enough to judge
};

/// One glimpse of the field: when, and what was seen then.
struct Glimpse {
    double time = 0.0;  ///< real seconds
    std::vector<Sight> sights;
    Fence fence;
    HeroGlimpse hero;
};

class SightMemory {
public:
    /// `delaySeconds`: how old a glimpse is when acted on; `everySeconds`: how often one is kept.
    SightMemory(float delaySeconds, float everySeconds);

    /// Whether a glimpse taken at `now` (real seconds) would be kept: the last is old enough.
    bool Due(double now) const;
    /// Keeps a glimpse of what is seen at `now`, in place of the oldest one.
    void Remember(double now, std::span<const Sight> sights, const Fence& fence, HeroGlimpse hero);
    /// The newest glimpse at least the delay old at `now`; null while none is that old.
    const Glimpse* Recalled(double now) const;
    /// Forgets every glimpse: the scene is new.
    void Forget();

private:
    float delaySeconds_;
    float everySeconds_;
    std::vector<Glimpse> ring_;
    std::size_t next_ = 0;   // the slot the next glimpse goes into
    std::size_t count_ = 0;  // glimpses kept, up to the ring's size
};

}  // namespace kd
