// Millions of inputs per function against the C library's long double functions (64-bit
// significands on x86-64): the largest error in float ulps must stay within half an ulp and a
// hair, which also beats the C library's own float functions (printed beside ours).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/maths/Maths.h"
#include "tests/maths/Inputs.h"

namespace kd::maths {
namespace {

constexpr int kInputsPerFunction = 1 << 21;
// Half an ulp, and the 2^-45 of relative error that computing in double may add.
constexpr double kBoundUlps = 0.5 + 0x1.0p-20;

// |result - exact| in units of the float spacing at `exact`.
double UlpError(float result, long double exact) {
    if (std::isnan(exact) || std::isnan(result)) {
        return std::isnan(exact) && std::isnan(result) ? 0.0 : std::numeric_limits<double>::max();
    }
    constexpr long double kMax = std::numeric_limits<float>::max();
    if (std::fabs(exact) > kMax) {  // overflowed: the right answer is infinity or the largest float
        return std::isinf(result) || std::fabs(result) == kMax ? 0.0 : 1e9;
    }
    int exponent = 0;
    std::frexp(static_cast<double>(exact), &exponent);
    const long double ulp = std::ldexp(1.0L, std::max(exponent, -125) - 24);
    return static_cast<double>(std::fabs(static_cast<long double>(result) - exact) / ulp);
}

struct Sweep {
    const char* name;
    float (*ours)(float, float);
    float (*cLibrary)(float, float);
    long double (*exact)(long double, long double);
    float low, high, limit;     // the first argument's range (see Inputs::Next)
    float yLow, yHigh, yLimit;  // the second argument's, for two-argument functions
};

const Sweep kSweeps[] = {
    {"sin", [](float x, float) { return Sin(x); }, [](float x, float) { return std::sin(x); },
     [](long double x, long double) { return std::sin(x); }, -30.0f, 30.0f, 3e38f, 0, 0, 0},
    {"cos", [](float x, float) { return Cos(x); }, [](float x, float) { return std::cos(x); },
     [](long double x, long double) { return std::cos(x); }, -30.0f, 30.0f, 3e38f, 0, 0, 0},
    {"tan", [](float x, float) { return Tan(x); }, [](float x, float) { return std::tan(x); },
     [](long double x, long double) { return std::tan(x); }, -30.0f, 30.0f, 3e38f, 0, 0, 0},
    {"asin", [](float x, float) { return Asin(x); }, [](float x, float) { return std::asin(x); },
     [](long double x, long double) { return std::asin(x); }, -1.0f, 1.0f, 1.0f, 0, 0, 0},
    {"acos", [](float x, float) { return Acos(x); }, [](float x, float) { return std::acos(x); },
     [](long double x, long double) { return std::acos(x); }, -1.0f, 1.0f, 1.0f, 0, 0, 0},
    {"atan", [](float x, float) { return Atan(x); }, [](float x, float) { return std::atan(x); },
     [](long double x, long double) { return std::atan(x); }, -10.0f, 10.0f, 3e38f, 0, 0, 0},
    {"atan2", [](float y, float x) { return Atan2(y, x); },
     [](float y, float x) { return std::atan2(y, x); },
     [](long double y, long double x) { return std::atan2(y, x); }, -10.0f, 10.0f, 3e38f, -10.0f,
     10.0f, 3e38f},
    {"exp", [](float x, float) { return Exp(x); }, [](float x, float) { return std::exp(x); },
     [](long double x, long double) { return std::exp(x); }, -104.0f, 89.0f, 104.0f, 0, 0, 0},
    {"log", [](float x, float) { return Log(x); }, [](float x, float) { return std::log(x); },
     [](long double x, long double) { return std::log(x); }, 0.0f, 10.0f, 3e38f, 0, 0, 0},
    {"pow", [](float x, float y) { return Pow(x, y); },
     [](float x, float y) { return std::pow(x, y); },
     [](long double x, long double y) { return std::pow(x, y); }, 0.0f, 10.0f, 3e38f, -30.0f, 30.0f,
     3e38f},
    {"fmod", [](float x, float y) { return Fmod(x, y); },
     [](float x, float y) { return std::fmod(x, y); },
     [](long double x, long double y) { return std::fmod(x, y); }, -1000.0f, 1000.0f, 3e38f, -10.0f,
     10.0f, 3e38f},
};

TEST(SweepTest, EveryFunctionIsWithinHalfAnUlpAndAHair) {
    for (const Sweep& s : kSweeps) {
        Inputs inputs(0x5eed);
        double worst = 0.0;
        double worstCLibrary = 0.0;
        float worstX = 0.0f;
        float worstY = 0.0f;
        for (int i = 0; i < kInputsPerFunction; ++i) {
            float x = inputs.Next(s.low, s.high, s.limit);
            if (s.name[0] == 'l' || s.name[0] == 'p') {
                x = std::fabs(x);  // log and pow: positive inputs; the special cases have a table
            }
            const float y = s.yLimit > 0.0f ? inputs.Next(s.yLow, s.yHigh, s.yLimit) : 0.0f;
            const long double exact = s.exact(x, y);
            const double error = UlpError(s.ours(x, y), exact);
            if (error > worst) {
                worst = error;
                worstX = x;
                worstY = y;
            }
            worstCLibrary = std::max(worstCLibrary, UlpError(s.cLibrary(x, y), exact));
        }
        std::printf("%-6s largest error %.6f ulp at (%a, %a); the C library's %.6f ulp\n", s.name,
                    worst, static_cast<double>(worstX), static_cast<double>(worstY), worstCLibrary);
        EXPECT_LE(worst, kBoundUlps) << s.name << " at " << worstX << ", " << worstY;
    }
}

}  // namespace
}  // namespace kd::maths
