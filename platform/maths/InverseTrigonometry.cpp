// Arc tangent, arc sine, arc cosine and the angle of a point, all from one double arc tangent.

#include <cmath>

#include "platform/maths/Kernels.h"
#include "platform/maths/Maths.h"

namespace kd::maths {

namespace {

float WithSignOf(float sign, double magnitude) {
    return static_cast<float>(kernel::SignBit(sign) ? -magnitude : magnitude);
}

// sqrt(1 - x^2), exact but for sqrt's one rounding: 1 - x and 1 + x are exact in double for
// |x| >= 2^-29, and their product (50 bits at most) too.
double Cosine(float sine) {
    const double x = sine;
    return std::sqrt((1.0 - x) * (1.0 + x));
}

bool OutsideUnit(float x) {
    return kernel::IsNaN(x) || x < -1.0f || x > 1.0f;
}

}  // namespace

float Atan(float x) {
    if (kernel::IsNaN(x)) {
        return kernel::NaN();
    }
    return static_cast<float>(kernel::Atan(x));
}

float Asin(float x) {
    if (OutsideUnit(x)) {
        return kernel::NaN();
    }
    const double height = kernel::SignBit(x) ? -static_cast<double>(x) : x;
    return WithSignOf(x, kernel::UpperHalfAngle(height, Cosine(x)));
}

float Acos(float x) {
    if (OutsideUnit(x)) {
        return kernel::NaN();
    }
    return static_cast<float>(kernel::UpperHalfAngle(Cosine(x), x));
}

float Atan2(float y, float x) {
    if (kernel::IsNaN(x) || kernel::IsNaN(y)) {
        return kernel::NaN();
    }
    const double height = kernel::SignBit(y) ? -static_cast<double>(y) : y;
    if (height == 0.0) {
        return WithSignOf(y, kernel::SignBit(x) ? kernel::kPi : 0.0);
    }
    if (kernel::IsInfinite(x) && kernel::IsInfinite(y)) {
        return WithSignOf(y, kernel::SignBit(x) ? 3.0 * kernel::kQuarterPi : kernel::kQuarterPi);
    }
    return WithSignOf(y, kernel::UpperHalfAngle(height, x));
}

}  // namespace kd::maths
