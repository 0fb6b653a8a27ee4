// The game's maths against the C library's float functions, per call, over a ring of inputs in
// each function's useful range (the game's angles, unit sines, exponents of sound and timing).

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/maths/Maths.h"
#include "tests/maths/Inputs.h"

namespace kd::maths {
namespace {

constexpr int kRing = 1024;

// Draws until 1024 values have been accepted, so a rejected draw costs another turn of the loop
// and never leaves the ring short.
std::vector<float> Ring(float low, float high) {
    Inputs inputs(7);
    std::vector<float> values;
    for (int i = 0; values.size() < kRing; ++i) {
        const float x = inputs.Next(low, high, high);
        // Drops a draw below the range, and a NaN too, since its comparison is false. For log and
        // pow this keeps zero and negative arguments out.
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
        // Keeps the otherwise unused result alive, so that the call cannot be dropped as dead
        // code.
        benchmark::DoNotOptimize(function(inputs[i]));
        // Wraps from index 1023 to 0. This bookkeeping is part of the measured time, equally for
        // both sides.
        i = (i + 1) % kRing;
    }
}

void Binary(benchmark::State& state, float (*function)(float, float), float low, float high) {
    const std::vector<float> xs = Ring(low, high);
    // The second argument is asked for from -high to high, whatever low is: pow takes bases from
    // 0.001 up, but exponents from -10 to 10.
    const std::vector<float> ys = Ring(-high, high);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(function(xs[i], ys[i]));
        i = (i + 1) % kRing;
    }
}

// Each function of ours beside the C library's, over the same inputs.
struct Pair {
    const char* name;
    float (*ours)(float);
    float (*cLibrary)(float);
    float low, high;
};
// The lambdas pick the float overload of each std function, and capture nothing, so they convert
// to plain function pointers.
const Pair kUnary[] = {
    {"sin", &Sin, [](float x) { return std::sin(x); }, -10.0f, 10.0f},
    {"cos", &Cos, [](float x) { return std::cos(x); }, -10.0f, 10.0f},
    {"tan", &Tan, [](float x) { return std::tan(x); }, -10.0f, 10.0f},
    {"asin", &Asin, [](float x) { return std::asin(x); }, -1.0f, 1.0f},
    {"acos", &Acos, [](float x) { return std::acos(x); }, -1.0f, 1.0f},
    {"atan", &Atan, [](float x) { return std::atan(x); }, -10.0f, 10.0f},
    {"exp", &Exp, [](float x) { return std::exp(x); }, -20.0f, 20.0f},
    {"log", &Log, [](float x) { return std::log(x); }, 0.001f, 1000.0f},
};
struct BinaryPair {
    const char* name;
    float (*ours)(float, float);
    float (*cLibrary)(float, float);
    // Here low bounds the first argument only; high sets the span of both.
    float low, high;
};
const BinaryPair kBinary[] = {
    {"atan2", &Atan2, [](float y, float x) { return std::atan2(y, x); }, -10.0f, 10.0f},
    {"pow", &Pow, [](float x, float y) { return std::pow(x, y); }, 0.001f, 10.0f},
    {"fmod", &Fmod, [](float x, float y) { return std::fmod(x, y); }, -1000.0f, 1000.0f},
};

// The bool exists to run the lambda during static initialisation, before main starts the
// benchmarks. It must stay below both tables, which it reads.
const bool kRegistered = [] {
    for (const Pair& p : kUnary) {
        // The name is built per entry, such as sin_ours followed by sin_libc, so each pair is
        // registered side by side.
        benchmark::RegisterBenchmark((std::string(p.name) + "_ours").c_str(), Unary, p.ours, p.low,
                                     p.high);
        benchmark::RegisterBenchmark((std::string(p.name) + "_libc").c_str(), Unary, p.cLibrary,
                                     p.low, p.high);
    }
    for (const BinaryPair& p : kBinary) {
        benchmark::RegisterBenchmark((std::string(p.name) + "_ours").c_str(), Binary, p.ours, p.low,
                                     p.high);
        benchmark::RegisterBenchmark((std::string(p.name) + "_libc").c_str(), Binary, p.cLibrary,
                                     p.low, p.high);
    }
    return true;
}();

}  // namespace
}  // namespace kd::maths
