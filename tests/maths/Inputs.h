#pragma once
// Reproducible float inputs for the sweeps: half uniform over a function's useful range, half
// uniform over the bit patterns (every magnitude, subnormals included) within its domain.

#include <bit>
#include <cstdint>

namespace kd::maths {

class Inputs {
public:
    explicit Inputs(std::uint64_t seed) : state_(seed) {}

    /// A float in [low, high] for even calls, any finite float of magnitude <= `limit` for odd.
    float Next(float low, float high, float limit) {
        const std::uint64_t bits = Draw();
        if ((++count_ & 1u) == 0) {
            const double unit = static_cast<double>(bits >> 11) * 0x1.0p-53;
            return static_cast<float>(low + (static_cast<double>(high) - low) * unit);
        }
        for (std::uint64_t draw = bits;; draw = Draw()) {
            const float x = std::bit_cast<float>(static_cast<std::uint32_t>(draw >> 32));
            if (x - x == 0.0f && x <= limit && -x <= limit) {
                return x;
            }
        }
    }

private:
    std::uint64_t Draw() {  // splitmix64
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    std::uint64_t state_;
    std::uint64_t count_ = 0;
};

}  // namespace kd::maths
