#pragma once
// A peak limiter for the mixed output: below its ceiling a sample passes as it is; a louder one
// is turned down at once to the ceiling, and the gain comes back slowly after it, so that
// overlapping effects never clip and the turning down is not heard as a crackle.

#include <algorithm>
#include <cmath>

namespace kd {

class Limiter {
public:
    /// -1 dBFS: room for the converter's own rounding.
    static constexpr float kCeiling = 0.891f;

    /// A limiter whose gain recovers with a time constant of `releaseSamples` samples.
    explicit Limiter(float releaseSamples) : recovery_(1.0f / std::max(1.0f, releaseSamples)) {}

    /// The sample limited: its magnitude never above kCeiling.
    float Process(float sample) {
        gain_ += (1.0f - gain_) * recovery_;
        const float magnitude = std::abs(sample);
        if (magnitude * gain_ > kCeiling) {
            gain_ = kCeiling / magnitude;
        }
        // The rounding of the division may leave a hair above the ceiling.
        return std::clamp(sample * gain_, -kCeiling, kCeiling);
    }
    /// The gain now: 1 when nothing was loud of late.
    float Gain() const { return gain_; }

private:
    float recovery_;
    float gain_ = 1.0f;
};

}  // namespace kd
