// The exact remainder of float division, in integer arithmetic on the two significands.

#include <bit>
#include <cstdint>

#include "platform/maths/Kernels.h"
#include "platform/maths/Maths.h"

namespace kd::maths {

namespace {

// A finite float's magnitude as significand * 2^exponent, the significand an integer.
struct Scaled {
    std::uint64_t significand;
    int exponent;
};

Scaled ScaledOf(float x) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
    const int biased = static_cast<int>(bits >> 23);
    if (biased == 0) {
        return {bits, -149};
    }
    return {(bits & 0x7fffffu) | 0x800000u, biased - 150};
}

}  // namespace

float Fmod(float x, float y) {
    if (kernel::IsNaN(x) || kernel::IsNaN(y) || kernel::IsInfinite(x) || y == 0.0f) {
        return kernel::NaN();
    }
    const float magnitudeX = kernel::SignBit(x) ? -x : x;
    const float magnitudeY = kernel::SignBit(y) ? -y : y;
    if (magnitudeX < magnitudeY) {
        return x;
    }
    // |x| >= |y| makes x's exponent at least y's; the remainder keeps y's scale.
    const Scaled dividend = ScaledOf(x);
    const Scaled divisor = ScaledOf(y);
    std::uint64_t remainder = dividend.significand % divisor.significand;
    for (int shift = dividend.exponent - divisor.exponent; shift > 0; shift -= 32) {
        const int step = shift < 32 ? shift : 32;
        remainder = (remainder << step) % divisor.significand;
    }
    const double magnitude = static_cast<double>(remainder) * kernel::PowerOfTwo(divisor.exponent);
    return static_cast<float>(kernel::SignBit(x) ? -magnitude : magnitude);
}

}  // namespace kd::maths
