// e^x, ln x and x^y: the double kernels with the float edge cases around them.

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/maths/Kernels.h"
#include "platform/maths/Maths.h"

namespace kd::maths {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// e^t rounded to float, for any t: past these bounds the float result is infinite or zero.
float ExpToFloat(double t) {
    if (t > 89.0) {
        return kInfinity;
    }
    if (t < -104.0) {
        return 0.0f;
    }
    return static_cast<float>(kernel::Exp(t));
}

enum class Parity { kNotInteger, kEven, kOdd };

Parity ParityOf(float y) {
    const float magnitude = kernel::SignBit(y) ? -y : y;
    if (magnitude >= 16777216.0f) {  // 2^24 and above: every float is an even integer
        return Parity::kEven;
    }
    const auto whole = static_cast<std::int32_t>(magnitude);
    if (static_cast<float>(whole) != magnitude) {
        return Parity::kNotInteger;
    }
    return (whole & 1) != 0 ? Parity::kOdd : Parity::kEven;
}

// x^y for x = +-0 or +-inf (C99 F.9.4.4): zero or infinity, negative only for an odd y.
float PowOfZeroOrInfinity(float x, float y) {
    const bool infinite = kernel::IsInfinite(x);
    const float magnitude = (y < 0.0f) != infinite ? kInfinity : 0.0f;
    return kernel::SignBit(x) && ParityOf(y) == Parity::kOdd ? -magnitude : magnitude;
}

// x^+-inf: 1 for |x| = 1, else zero or infinity by whether |x| < 1 and the sign of y.
float PowOfInfiniteExponent(float x, float y) {
    const float magnitude = kernel::SignBit(x) ? -x : x;
    if (magnitude == 1.0f) {
        return 1.0f;
    }
    return (magnitude < 1.0f) == (y < 0.0f) ? kInfinity : 0.0f;
}

}  // namespace

float Exp(float x) {
    if (kernel::IsNaN(x)) {
        return kernel::NaN();
    }
    return ExpToFloat(x);
}

float Log(float x) {
    if (kernel::IsNaN(x) || x < 0.0f) {
        return kernel::NaN();
    }
    if (x == 0.0f) {
        return -kInfinity;
    }
    if (kernel::IsInfinite(x)) {
        return kInfinity;
    }
    return static_cast<float>(kernel::Log(x));
}

float Pow(float x, float y) {
    if (y == 0.0f || x == 1.0f) {
        return 1.0f;
    }
    if (kernel::IsNaN(x) || kernel::IsNaN(y)) {
        return kernel::NaN();
    }
    if (kernel::IsInfinite(y)) {
        return PowOfInfiniteExponent(x, y);
    }
    if (x == 0.0f || kernel::IsInfinite(x)) {
        return PowOfZeroOrInfinity(x, y);
    }
    bool negative = false;
    if (x < 0.0f) {
        const Parity parity = ParityOf(y);
        if (parity == Parity::kNotInteger) {
            return kernel::NaN();
        }
        negative = parity == Parity::kOdd;
        x = -x;
    }
    const float magnitude = ExpToFloat(static_cast<double>(y) * kernel::Log(x));
    return negative ? -magnitude : magnitude;
}

}  // namespace kd::maths
