// The game's maths against the C library's float functions, per call, over a ring of inputs in
// each function's useful range (the game's angles, unit sines, exponents of sound and timing).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/maths/Maths.h"
#include "tests/maths/Inputs.h"

namespace kd::maths {
namespace {

constexpr int kRing = 1024;

std::vector<float> Ring(float low, float high) {
    Inputs inputs(7);
    std::vector<float> values;
    for (int i = 0; values.size() < kRing; ++i) {
        const float x = inputs.Next(low, high, high);
        if (x >= low) {
            values.push_back(x);
        }
    }
    return values;
}

// Both sides are called through a pointer, so neither is inlined into the loop.
void Unary(benchmark::State& state, float (*function)(float), float low, float high) {
    const std::vector<float> inputs = Ring(low, high);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(function(inputs[i]));
        i = (i + 1) % kRing;
    }
}

void Binary(benchmark::State& state, float (*function)(float, float), float low, float high) {
    const std::vector<float> xs = Ring(low, high);
    const std::vector<float> ys = Ring(-high, high);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(function(xs[i], ys[i]));
        i = (i + 1) % kRing;
    }
}

// The C library's, as plain functions so that each call stays a call.
float CSin(float x) {
    return std::sin(x);
}
float CCos(float x) {
    return std::cos(x);
}
float CTan(float x) {
    return std::tan(x);
}
float CAsin(float x) {
    return std::asin(x);
}
float CAcos(float x) {
    return std::acos(x);
}
float CAtan(float x) {
    return std::atan(x);
}
float CExp(float x) {
    return std::exp(x);
}
float CLog(float x) {
    return std::log(x);
}
float CAtan2(float y, float x) {
    return std::atan2(y, x);
}
float CPow(float x, float y) {
    return std::pow(x, y);
}
float CFmod(float x, float y) {
    return std::fmod(x, y);
}

BENCHMARK_CAPTURE(Unary, sin_ours, &Sin, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Unary, sin_libc, &CSin, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Unary, cos_ours, &Cos, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Unary, cos_libc, &CCos, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Unary, tan_ours, &Tan, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Unary, tan_libc, &CTan, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Unary, asin_ours, &Asin, -1.0f, 1.0f);
BENCHMARK_CAPTURE(Unary, asin_libc, &CAsin, -1.0f, 1.0f);
BENCHMARK_CAPTURE(Unary, acos_ours, &Acos, -1.0f, 1.0f);
BENCHMARK_CAPTURE(Unary, acos_libc, &CAcos, -1.0f, 1.0f);
BENCHMARK_CAPTURE(Unary, atan_ours, &Atan, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Unary, atan_libc, &CAtan, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Unary, exp_ours, &Exp, -20.0f, 20.0f);
BENCHMARK_CAPTURE(Unary, exp_libc, &CExp, -20.0f, 20.0f);
BENCHMARK_CAPTURE(Unary, log_ours, &Log, 0.001f, 1000.0f);
BENCHMARK_CAPTURE(Unary, log_libc, &CLog, 0.001f, 1000.0f);
BENCHMARK_CAPTURE(Binary, atan2_ours, &Atan2, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Binary, atan2_libc, &CAtan2, -10.0f, 10.0f);
BENCHMARK_CAPTURE(Binary, pow_ours, &Pow, 0.001f, 10.0f);
BENCHMARK_CAPTURE(Binary, pow_libc, &CPow, 0.001f, 10.0f);
BENCHMARK_CAPTURE(Binary, fmod_ours, &Fmod, -1000.0f, 1000.0f);
BENCHMARK_CAPTURE(Binary, fmod_libc, &CFmod, -1000.0f, 1000.0f);

}  // namespace
}  // namespace kd::maths
