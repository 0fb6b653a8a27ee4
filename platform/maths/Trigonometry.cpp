// Sine, cosine and tangent: the argument reduced modulo pi/2 with 2/pi's bits in 128-bit integer
// arithmetic (exact enough for every float, even 3.4e38), then minimax kernels on [-pi/4, pi/4].

#include <bit>
#include <cstdint>

#include "platform/maths/Kernels.h"
#include "platform/maths/Maths.h"

namespace kd::maths {

namespace {

// GCC's and Clang's 128-bit integers, on every 64-bit target (__extension__: not ISO C++).
__extension__ typedef unsigned __int128 Uint128;
__extension__ typedef __int128 Int128;

// 2/pi in binary, preceded by one word of zeros (its integer part), so that a float's bits can
// pick a 128-bit window starting up to 31 bits before the binary point.
constexpr std::uint32_t kTwoOverPi[] = {0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                        0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A};

// The bits of 2/pi from fraction bit `first` (1 is the bit after the point; down to -31) on.
Uint128 TwoOverPiWindow(int first) {
    const int bit = first + 31;
    const int word = bit / 32;
    const int shift = bit % 32;
    Uint128 window = 0;
    for (int i = 0; i < 4; ++i) {
        window = (window << 32) | kTwoOverPi[word + i];
    }
    if (shift != 0) {
        window = (window << shift) | (kTwoOverPi[word + 4] >> (32 - shift));
    }
    return window;
}

// Signed fixed-point value with 128 fraction bits as a double (truncated to 54 bits, rounded).
double FixedToDouble(Int128 fixed) {
    const bool negative = fixed < 0;
    Uint128 magnitude = negative ? -static_cast<Uint128>(fixed) : static_cast<Uint128>(fixed);
    if (magnitude == 0) {
        return 0.0;
    }
    const auto high = static_cast<std::uint64_t>(magnitude >> 64);
    const int zeros = high != 0 ? std::countl_zero(high)
                                : 64 + std::countl_zero(static_cast<std::uint64_t>(magnitude));
    magnitude <<= zeros;
    const auto top = static_cast<std::uint64_t>(magnitude >> 64);
    const auto rounded = static_cast<std::int64_t>(((top >> 10) + 1) >> 1);
    const double value = static_cast<double>(rounded) * kernel::PowerOfTwo(-53 - zeros);
    return negative ? -value : value;
}

// |x| = quadrant * pi/2 + remainder, remainder in [-pi/4, pi/4] (quadrant modulo 4).
struct Reduced {
    int quadrant;
    double remainder;
};

Reduced ReduceQuarterTurns(float x) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
    if (bits <= 0x3f490fdau) {  // |x| <= pi/4
        return {0, static_cast<double>(std::bit_cast<float>(bits))};
    }
    // |x| = mantissa * 2^exponent with a 24-bit integer mantissa; x * 2/pi modulo 4 is then the
    // low 128 bits of mantissa * (2/pi's bits from 2^(exponent - 1) on), with 126 fraction bits.
    const int exponent = static_cast<int>(bits >> 23) - 150;
    const std::uint32_t mantissa = (bits & 0x7fffffu) | 0x800000u;
    const Uint128 turns = static_cast<Uint128>(mantissa) * TwoOverPiWindow(exponent - 1);
    const Uint128 nearest = turns + (static_cast<Uint128>(1) << 125);
    const int quadrant = static_cast<int>(nearest >> 126);
    const auto fraction = static_cast<Int128>(turns << 2);  // in [-1/2, 1/2) of a quarter turn
    return {quadrant, FixedToDouble(fraction) * kernel::kHalfPi};
}

// fdlibm's minimax polynomials for sine and cosine on [-pi/4, pi/4].
double SinKernel(double r) {
    const double z = r * r;
    const double p =
        -1.66666666666666324348e-01 +
        z * (8.33333333332248946124e-03 +
             z * (-1.98412698298579493134e-04 +
                  z * (2.75573137070700676789e-06 +
                       z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10))));
    return r + r * z * p;
}

double CosKernel(double r) {
    const double z = r * r;
    const double p =
        4.16666666666666019037e-02 +
        z * (-1.38888888888741095749e-03 +
             z * (2.48015872894767294178e-05 +
                  z * (-2.75573143513906633035e-07 +
                       z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))));
    return 1.0 - 0.5 * z + z * z * p;
}

double SinOfReduced(Reduced a) {
    switch (a.quadrant & 3) {
        case 0:
            return SinKernel(a.remainder);
        case 1:
            return CosKernel(a.remainder);
        case 2:
            return -SinKernel(a.remainder);
        default:
            return -CosKernel(a.remainder);
    }
}

}  // namespace

float Sin(float x) {
    if (kernel::IsNaN(x) || kernel::IsInfinite(x)) {
        return kernel::NaN();
    }
    const double s = SinOfReduced(ReduceQuarterTurns(x));
    return static_cast<float>(kernel::SignBit(x) ? -s : s);
}

float Cos(float x) {
    if (kernel::IsNaN(x) || kernel::IsInfinite(x)) {
        return kernel::NaN();
    }
    Reduced a = ReduceQuarterTurns(x);
    ++a.quadrant;  // cos(x) = sin(x + pi/2), and cosine is even
    return static_cast<float>(SinOfReduced(a));
}

float Tan(float x) {
    if (kernel::IsNaN(x) || kernel::IsInfinite(x)) {
        return kernel::NaN();
    }
    const Reduced a = ReduceQuarterTurns(x);
    const double sine = SinKernel(a.remainder);
    const double cosine = CosKernel(a.remainder);
    const double t = (a.quadrant & 1) != 0 ? -cosine / sine : sine / cosine;
    return static_cast<float>(kernel::SignBit(x) ? -t : t);
}

}  // namespace kd::maths
