/*
 * Expands one seed into four state words and steps them with Next, on which the other draws are
 * built directly or through one another. An added or dropped draw therefore shifts the rest of a
 * replay.
 */
#include "platform/Random.h"

namespace kd {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t RotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances the local seed on each pass, so the four words differ; an all-zero state
    // would make Next return 0 forever.
    for (auto& word : state_) {
        word = SplitMix(seed);
    }
}

// xoshiro256**: small, fast and the same on every platform.
std::uint64_t Random::Next() {
    const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widened first because max - min can overflow an int. Range(-2, 3) has span 5, so draw % 5 is
    // 0 to 4 and the result -2 to 2.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = Next();
    while (draw >= limit) {
        draw = Next();
    }
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

float Random::Value() {
    // 24 bits over 2^24 - 1 reaches both 0 and 1 exactly.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
    if (max <= min) {
        return min;
    }
    const float value = min + (max - min) * Value();
    // Rounding can carry the sum just past max.
    return value > max ? max : value;
}

Vec3 Random::InsideUnitSphere() {
    while (true) {
        // Braces evaluate left to right, which fixes the order of the three draws for replays.
        const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

Vec3 Random::OnUnitSphere() {
    while (true) {
        const Vec3 p = InsideUnitSphere();
        const Vec3 unit = SafeNormalize(p);
        if (unit != Vec3{0.0f}) {
            return unit;
        }
    }
}

}  // namespace kd
