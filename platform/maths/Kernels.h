#pragma once
// Double-precision kernels shared by the float functions: plain IEEE double operations in a fixed
// order, so they round alike on every processor. Each is accurate to a few units of double's last
// place, far below half a float ulp.

#include <bit>
#include <cstdint>
#include <limits>

namespace kd::maths::kernel {

inline constexpr double kPi = 3.141592653589793116;
inline constexpr double kHalfPi = 1.570796326794896558;
inline constexpr double kQuarterPi = 0.7853981633974482790;

/// Arc tangent of any double but NaN.
double Atan(double x);
/// Angle of (x, y) for y >= 0 and x not both zero nor both infinite: atan(y / x) moved to the
/// second quadrant when x is negative (or -0).
double UpperHalfAngle(double y, double x);
/// e^t for t in [-745, 709]; callers clamp wider arguments first.
double Exp(double t);
/// Natural logarithm of a positive finite double.
double Log(double x);

/// The quiet NaN every function returns.
inline float NaN() {
    return std::numeric_limits<float>::quiet_NaN();
}
inline bool IsNaN(float x) {
    return (std::bit_cast<std::uint32_t>(x) & 0x7fffffffu) > 0x7f800000u;
}
inline bool IsInfinite(float x) {
    return (std::bit_cast<std::uint32_t>(x) & 0x7fffffffu) == 0x7f800000u;
}
inline bool SignBit(float x) {
    return (std::bit_cast<std::uint32_t>(x) >> 31) != 0;
}
/// 2^k as a double, for k in [-1022, 1023].
inline double PowerOfTwo(int k) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

}  // namespace kd::maths::kernel
