#pragma once
// The game's own single-precision maths: the same result bits on every processor and every C
// library, since each function is computed here in double with portable kernels (no call into
// the C library, no fused multiply-add) and rounded once to float. Results are correctly
// rounded but for rare inputs that lie within about 2^-45 of a halfway point between two floats.
// Every NaN result is the one quiet NaN 0x7fc00000, since processors make NaNs of their own.
// Special values follow C99's Annex F. Game code, platform code and Bullet call these instead
// of sinf, std::sin, glm::sin and the rest; sqrt, floor, ceil and round are exact everywhere.

namespace kd::maths {

/// Sine of `x` radians, for every float (huge arguments reduced exactly).
float Sin(float x);
/// Cosine of `x` radians, for every float.
float Cos(float x);
/// Tangent of `x` radians, for every float.
float Tan(float x);
/// Arc sine in [-pi/2, pi/2]; NaN outside [-1, 1].
float Asin(float x);
/// Arc cosine in [0, pi]; NaN outside [-1, 1].
float Acos(float x);
/// Arc tangent in [-pi/2, pi/2].
float Atan(float x);
/// Angle of the point (x, y) in [-pi, pi], with C99's zeros and infinities.
float Atan2(float y, float x);
/// e to the power `x`.
float Exp(float x);
/// Natural logarithm; -inf at zero, NaN below zero.
float Log(float x);
/// `x` to the power `y`, with C99's special cases (negative `x` needs an integer `y`).
float Pow(float x, float y);
/// Remainder of x / y truncated towards zero, exact, with the sign of `x`.
float Fmod(float x, float y);

}  // namespace kd::maths
