#include "platform/maths/Kernels.h"

namespace kd::maths::kernel {

namespace {

// fdlibm's reduction points for the arc tangent, atan(0.5), atan(1), atan(1.5) and atan(inf),
// each as a double and the double of its rounding error.
constexpr double kAtanHigh[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                9.82793723247329054082e-01, 1.57079632679489655800e+00};
constexpr double kAtanLow[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                               1.39033110312309984516e-17, 6.12323399573676603587e-17};

// fdlibm's minimax polynomial for atan(x) - x on [-7/16, 7/16], split into odd and even terms.
double AtanCorrection(double x) {
    const double z = x * x;
    const double w = z * z;
    const double odd =
        z * (3.33333333333329318027e-01 +
             w * (1.42857142725034663711e-01 +
                  w * (9.09088713343650656196e-02 +
                       w * (6.66107313738753120669e-02 +
                            w * (4.97687799461593236017e-02 + w * 1.62858201153657823623e-02)))));
    const double even =
        w * (-1.99999999998764832476e-01 +
             w * (-1.11111104054623557880e-01 +
                  w * (-7.69187620504482999495e-02 +
                       w * (-5.83357013379057348645e-02 + w * -3.65315727442169155270e-02))));
    return x * (odd + even);
}

// ln 2 in two parts, the first with 32 bits so that k * kLn2High is exact for |k| < 2^20.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;

// 1/13!, 1/12!, ... 1/0!: exp's Taylor coefficients, highest first.
constexpr double kInverseFactorials[] = {1.0 / 6227020800.0,
                                         1.0 / 479001600.0,
                                         1.0 / 39916800.0,
                                         1.0 / 3628800.0,
                                         1.0 / 362880.0,
                                         1.0 / 40320.0,
                                         1.0 / 5040.0,
                                         1.0 / 720.0,
                                         1.0 / 120.0,
                                         1.0 / 24.0,
                                         1.0 / 6.0,
                                         1.0 / 2.0,
                                         1.0,
                                         1.0};
// 1/21, 1/19, ... 1/1: atanh's series coefficients, highest first.
constexpr double kInverseOdds[] = {1.0 / 21.0, 1.0 / 19.0, 1.0 / 17.0, 1.0 / 15.0,
                                   1.0 / 13.0, 1.0 / 11.0, 1.0 / 9.0,  1.0 / 7.0,
                                   1.0 / 5.0,  1.0 / 3.0,  1.0};

}  // namespace

double Atan(double x) {
    const bool negative = std::bit_cast<std::uint64_t>(x) >> 63 != 0;
    const double a = negative ? -x : x;
    double result = 0.0;
    if (a < 0.4375) {
        result = a - AtanCorrection(a);
    } else {
        int point = 3;
        double t = -1.0 / a;
        if (a < 0.6875) {
            point = 0;
            t = (2.0 * a - 1.0) / (2.0 + a);
        } else if (a < 1.1875) {
            point = 1;
            t = (a - 1.0) / (a + 1.0);
        } else if (a < 2.4375) {
            point = 2;
            t = (a - 1.5) / (1.0 + 1.5 * a);
        }
        result = kAtanHigh[point] - ((AtanCorrection(t) - kAtanLow[point]) - t);
    }
    return negative ? -result : result;
}

double UpperHalfAngle(double y, double x) {
    const bool left = std::bit_cast<std::uint64_t>(x) >> 63 != 0;
    const double angle = Atan(y / (left ? -x : x));
    return left ? kPi - angle : angle;
}

double Exp(double t) {
    // t = k ln2 + r with |r| <= ln2 / 2, k the nearest integer (the shifter rounds to it).
    constexpr double kShifter = 6755399441055744.0;  // 1.5 * 2^52
    constexpr double kInverseLn2 = 1.44269504088896338700e+00;
    const double shifted = t * kInverseLn2 + kShifter;
    const auto k =
        static_cast<int>(static_cast<std::int32_t>(std::bit_cast<std::uint64_t>(shifted)));
    const double kd = shifted - kShifter;
    const double r = (t - kd * kLn2High) - kd * kLn2Low;
    // Taylor series to r^13 / 13!, below 2^-56 relative on |r| <= ln2 / 2.
    double p = kInverseFactorials[0];
    for (int i = 1; i < 14; ++i) {
        p = p * r + kInverseFactorials[i];
    }
    // 2^k in two factors, since k reaches -1075 for the smallest results.
    const int half = k / 2;
    return p * PowerOfTwo(half) * PowerOfTwo(k - half);
}

double Log(double x) {
    // x = 2^e m with m in [sqrt(1/2), sqrt(2)); log m = 2 atanh(s), s = (m - 1) / (m + 1).
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    int e = static_cast<int>(bits >> 52) - 1023;
    std::uint64_t mantissaBits = (bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull;
    if (mantissaBits > 0x3ff6a09e667f3bcdull) {  // m > sqrt(2): halve it
        mantissaBits -= 0x0010000000000000ull;
        ++e;
    }
    const double m = std::bit_cast<double>(mantissaBits);
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    // 2 atanh(s) = 2s (1 + z/3 + z^2/5 + ...), to z^10 / 21: below 2^-55 relative for |s| < 0.172.
    double series = kInverseOdds[0];
    for (int i = 1; i < 11; ++i) {
        series = series * z + kInverseOdds[i];
    }
    const double logM = 2.0 * s * series;
    const double ed = static_cast<double>(e);
    return ed * kLn2High + (ed * kLn2Low + logM);
}

}  // namespace kd::maths::kernel
