// The exact result bits of the game's maths on a table of hard inputs: zeros of both signs,
// subnormals, the largest floats, infinities, NaN, the edges of each domain, atan2's quadrants and
// the float nearest a multiple of pi/2. The expected bits are the correctly rounded results
// (worked out at 300 bits of precision); the arm64 suite checks the same table under emulation.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string_view>

#include "platform/maths/Maths.h"
#include "tests/maths/Inputs.h"

namespace kd::maths {
namespace {

// Checks the maths functions bit for bit in two ways, both going through Call, which turns a
// function's name into a function pointer. The table test turns stored bit patterns into floats,
// calls the named function and compares the result's pattern with the stored one, so a failure
// names the exact input. The sweep test draws pseudo-random arguments and chains the results into
// one hash, which covers far more inputs but only says that something differs. The tests share no
// mutable state, so they can run in either order.
struct Case {
    // Must match a name in Call's list exactly, case included; any other spelling fails the test
    // when the row is run.
    std::string_view function;
    // The first argument as raw float bits. For Atan2 that is the ordinate: the row 0x3f800000,
    // 0x00000000 means Atan2(1, 0) and expects pi/2, 0x3fc90fdb.
    std::uint32_t x;
    std::uint32_t y;  // the second argument of Atan2, Pow and Fmod
    // Raw bits, so the sign of a zero counts. Rows whose result is NaN expect 0x7fc00000, with the
    // sign bit clear, although x86 itself produces a NaN with that bit set for invalid operations;
    // the functions must therefore return one fixed NaN pattern.
    std::uint32_t expected;
};

// Rows are independent and may stand in any order. Several are neighbouring floats on either side
// of a limit: Exp is still finite at 0x42b17217 and infinite at 0x42b17218, and Asin turns to NaN
// one step above 1, at 0x3f800001. Results that look odd can be right: the float 0x40490fdb lies
// about 8.74e-8 above pi, so its Sin is 0xb3bbbd2e, a small negative number and not zero.
constexpr Case kCases[] = {
    {"Sin", 0x00000000, 0, 0x00000000},
    {"Sin", 0x80000000, 0, 0x80000000},
    {"Sin", 0x00000001, 0, 0x00000001},
    {"Sin", 0x007fffff, 0, 0x007fffff},
    {"Sin", 0x00800000, 0, 0x00800000},
    {"Sin", 0x39800000, 0, 0x39800000},
    {"Sin", 0x3f800000, 0, 0x3f576aa4},
    {"Sin", 0xbf800000, 0, 0xbf576aa4},
    {"Sin", 0x3f490fdb, 0, 0x3f3504f3},
    {"Sin", 0x3fc90fdb, 0, 0x3f800000},
    {"Sin", 0x40490fdb, 0, 0xb3bbbd2e},
    {"Sin", 0x40c90fdb, 0, 0x343bbd2e},
    {"Sin", 0x42c80000, 0, 0xbf01a12e},
    {"Sin", 0x461c4000, 0, 0xbe9c797d},
    {"Sin", 0x49742400, 0, 0xbeb33259},
    {"Sin", 0x4b800000, 0, 0xbf47917c},
    {"Sin", 0x501502f9, 0, 0xbef99a64},
    {"Sin", 0x6e6f0be4, 0, 0x3ea3b432},
    {"Sin", 0x7e967699, 0, 0x3f7d39e2},
    {"Sin", 0x7f7fffff, 0, 0xbf0599b3},
    {"Sin", 0xff7fffff, 0, 0x3f0599b3},
    {"Sin", 0x6f79be45, 0, 0x3f800000},
    {"Sin", 0x7f800000, 0, 0x7fc00000},
    {"Sin", 0xff800000, 0, 0x7fc00000},
    {"Sin", 0x7fc00000, 0, 0x7fc00000},
    {"Cos", 0x00000000, 0, 0x3f800000},
    {"Cos", 0x80000000, 0, 0x3f800000},
    {"Cos", 0x00000001, 0, 0x3f800000},
    {"Cos", 0x39800000, 0, 0x3f800000},
    {"Cos", 0x3f800000, 0, 0x3f0a5140},
    {"Cos", 0x3f490fdb, 0, 0x3f3504f3},
    {"Cos", 0x3fc90fdb, 0, 0xb33bbd2e},
    {"Cos", 0x40490fdb, 0, 0xbf800000},
    {"Cos", 0x40c90fdb, 0, 0x3f800000},
    {"Cos", 0x42c80000, 0, 0x3f5cc0ee},
    {"Cos", 0x4b800000, 0, 0x3f2056b4},
    {"Cos", 0x501502f9, 0, 0x3f5f84c5},
    {"Cos", 0x7f7fffff, 0, 0x3f5a5f96},
    {"Cos", 0xff7fffff, 0, 0x3f5a5f96},
    {"Cos", 0x6f79be45, 0, 0xb0ddeea9},
    {"Cos", 0x7f800000, 0, 0x7fc00000},
    {"Cos", 0x7fc00000, 0, 0x7fc00000},
    {"Tan", 0x00000000, 0, 0x00000000},
    {"Tan", 0x80000000, 0, 0x80000000},
    {"Tan", 0x00000001, 0, 0x00000001},
    {"Tan", 0x3f800000, 0, 0x3fc75923},
    {"Tan", 0x3f490fdb, 0, 0x3f800000},
    {"Tan", 0x3fc90fdb, 0, 0xcbae8a4a},
    {"Tan", 0xbfc90fdb, 0, 0x4bae8a4a},
    {"Tan", 0x40490fdb, 0, 0x33bbbd2e},
    {"Tan", 0x4b800000, 0, 0xbf9f5141},
    {"Tan", 0x7f7fffff, 0, 0xbf1c9eca},
    {"Tan", 0x6f79be45, 0, 0xce13a60e},
    {"Tan", 0x7f800000, 0, 0x7fc00000},
    {"Tan", 0x7fc00000, 0, 0x7fc00000},
    {"Asin", 0x00000000, 0, 0x00000000},
    {"Asin", 0x80000000, 0, 0x80000000},
    {"Asin", 0x00000001, 0, 0x00000001},
    {"Asin", 0x3f000000, 0, 0x3f060a92},
    {"Asin", 0xbf000000, 0, 0xbf060a92},
    {"Asin", 0x3f7fffff, 0, 0x3fc9048a},
    {"Asin", 0xbf7fffff, 0, 0xbfc9048a},
    {"Asin", 0x3f800000, 0, 0x3fc90fdb},
    {"Asin", 0xbf800000, 0, 0xbfc90fdb},
    {"Asin", 0x3f800001, 0, 0x7fc00000},
    {"Asin", 0xbf800001, 0, 0x7fc00000},
    {"Asin", 0x1e3ce508, 0, 0x1e3ce508},
    {"Asin", 0x7f800000, 0, 0x7fc00000},
    {"Asin", 0x7fc00000, 0, 0x7fc00000},
    {"Acos", 0x00000000, 0, 0x3fc90fdb},
    {"Acos", 0x80000000, 0, 0x3fc90fdb},
    {"Acos", 0x00000001, 0, 0x3fc90fdb},
    {"Acos", 0x3f000000, 0, 0x3f860a92},
    {"Acos", 0xbf000000, 0, 0x40060a92},
    {"Acos", 0x3f7fffff, 0, 0x39b504f3},
    {"Acos", 0xbf7fffff, 0, 0x40490a32},
    {"Acos", 0x3f800000, 0, 0x00000000},
    {"Acos", 0xbf800000, 0, 0x40490fdb},
    {"Acos", 0x3f800001, 0, 0x7fc00000},
    {"Acos", 0xff800000, 0, 0x7fc00000},
    {"Acos", 0x7fc00000, 0, 0x7fc00000},
    {"Atan", 0x00000000, 0, 0x00000000},
    {"Atan", 0x80000000, 0, 0x80000000},
    {"Atan", 0x00000001, 0, 0x00000001},
    {"Atan", 0x3ee00000, 0, 0x3ed32776},
    {"Atan", 0x401c0000, 0, 0x3f973ab9},
    {"Atan", 0x3f800000, 0, 0x3f490fdb},
    {"Atan", 0xbf800000, 0, 0xbf490fdb},
    {"Atan", 0x7e967699, 0, 0x3fc90fdb},
    {"Atan", 0x7f7fffff, 0, 0x3fc90fdb},
    {"Atan", 0x7f800000, 0, 0x3fc90fdb},
    {"Atan", 0xff800000, 0, 0xbfc90fdb},
    {"Atan", 0x7fc00000, 0, 0x7fc00000},
    {"Exp", 0x00000000, 0, 0x3f800000},
    {"Exp", 0x80000000, 0, 0x3f800000},
    {"Exp", 0x00000001, 0, 0x3f800000},
    {"Exp", 0x2edbe6ff, 0, 0x3f800000},
    {"Exp", 0x3f800000, 0, 0x402df854},
    {"Exp", 0xbf800000, 0, 0x3ebc5ab2},
    {"Exp", 0x42b17217, 0, 0x7f7fff84},
    {"Exp", 0x42b17218, 0, 0x7f800000},
    {"Exp", 0xc2aeac50, 0, 0x007fffe6},
    {"Exp", 0xc2cff1b4, 0, 0x00000001},
    {"Exp", 0xc2cff1b5, 0, 0x00000000},
    {"Exp", 0xc2d00000, 0, 0x00000000},
    {"Exp", 0x7f800000, 0, 0x7f800000},
    {"Exp", 0xff800000, 0, 0x00000000},
    {"Exp", 0x7fc00000, 0, 0x7fc00000},
    {"Log", 0x00000000, 0, 0xff800000},
    {"Log", 0x80000000, 0, 0xff800000},
    {"Log", 0x00000001, 0, 0xc2ce8ed0},
    {"Log", 0x00800000, 0, 0xc2aeac50},
    {"Log", 0x3f000000, 0, 0xbf317218},
    {"Log", 0x3f800000, 0, 0x00000000},
    {"Log", 0x3f800001, 0, 0x33ffffff},
    {"Log", 0x3f7fffff, 0, 0xb3800000},
    {"Log", 0x402df854, 0, 0x3f7fffff},
    {"Log", 0x40000000, 0, 0x3f317218},
    {"Log", 0x7f7fffff, 0, 0x42b17218},
    {"Log", 0xbf800000, 0, 0x7fc00000},
    {"Log", 0x7f800000, 0, 0x7f800000},
    {"Log", 0xff800000, 0, 0x7fc00000},
    {"Log", 0x7fc00000, 0, 0x7fc00000},
    {"Atan2", 0x00000000, 0x00000000, 0x00000000},
    {"Atan2", 0x80000000, 0x00000000, 0x80000000},
    {"Atan2", 0x00000000, 0x80000000, 0x40490fdb},
    {"Atan2", 0x80000000, 0x80000000, 0xc0490fdb},
    {"Atan2", 0x00000000, 0x3f800000, 0x00000000},
    {"Atan2", 0x00000000, 0xbf800000, 0x40490fdb},
    {"Atan2", 0x80000000, 0xbf800000, 0xc0490fdb},
    {"Atan2", 0x3f800000, 0x00000000, 0x3fc90fdb},
    {"Atan2", 0xbf800000, 0x80000000, 0xbfc90fdb},
    {"Atan2", 0x7f800000, 0x7f800000, 0x3f490fdb},
    {"Atan2", 0xff800000, 0x7f800000, 0xbf490fdb},
    {"Atan2", 0x7f800000, 0xff800000, 0x4016cbe4},
    {"Atan2", 0xff800000, 0xff800000, 0xc016cbe4},
    {"Atan2", 0x3f800000, 0x7f800000, 0x00000000},
    {"Atan2", 0x3f800000, 0xff800000, 0x40490fdb},
    {"Atan2", 0xbf800000, 0xff800000, 0xc0490fdb},
    {"Atan2", 0x7f800000, 0x3f800000, 0x3fc90fdb},
    {"Atan2", 0xff800000, 0xbf800000, 0xbfc90fdb},
    {"Atan2", 0x3f800000, 0x3f800000, 0x3f490fdb},
    {"Atan2", 0xbf800000, 0xbf800000, 0xc016cbe4},
    {"Atan2", 0x3f800000, 0xbf800000, 0x4016cbe4},
    {"Atan2", 0xbf800000, 0x3f800000, 0xbf490fdb},
    {"Atan2", 0x00000001, 0x7f7fffff, 0x00000000},
    {"Atan2", 0x7f7fffff, 0x00000001, 0x3fc90fdb},
    {"Atan2", 0x00000001, 0xbf800000, 0x40490fdb},
    {"Atan2", 0x40400000, 0xc0800000, 0x401fe0bb},
    {"Atan2", 0x7fc00000, 0x3f800000, 0x7fc00000},
    {"Atan2", 0x3f800000, 0x7fc00000, 0x7fc00000},
    {"Pow", 0x7fc00000, 0x00000000, 0x3f800000},
    {"Pow", 0x7fc00000, 0x80000000, 0x3f800000},
    {"Pow", 0x3f800000, 0x7fc00000, 0x3f800000},
    {"Pow", 0xbf800000, 0x7f800000, 0x3f800000},
    {"Pow", 0xbf800000, 0xff800000, 0x3f800000},
    {"Pow", 0x40000000, 0x3f000000, 0x3fb504f3},
    {"Pow", 0xc1000000, 0x3eaaaaab, 0x7fc00000},
    {"Pow", 0xc0000000, 0x40400000, 0xc1000000},
    {"Pow", 0xc0000000, 0x40000000, 0x40800000},
    {"Pow", 0x80000000, 0xc0400000, 0xff800000},
    {"Pow", 0x80000000, 0xc0000000, 0x7f800000},
    {"Pow", 0x00000000, 0xff800000, 0x7f800000},
    {"Pow", 0x80000000, 0x40400000, 0x80000000},
    {"Pow", 0x00000000, 0x3f000000, 0x00000000},
    {"Pow", 0x3f000000, 0x7f800000, 0x00000000},
    {"Pow", 0x3f000000, 0xff800000, 0x7f800000},
    {"Pow", 0x40000000, 0x7f800000, 0x7f800000},
    {"Pow", 0x40000000, 0xff800000, 0x00000000},
    {"Pow", 0xff800000, 0x40400000, 0xff800000},
    {"Pow", 0xff800000, 0xc0400000, 0x80000000},
    {"Pow", 0xff800000, 0x40000000, 0x7f800000},
    {"Pow", 0xff800000, 0x3f000000, 0x7f800000},
    {"Pow", 0x7f800000, 0xbf800000, 0x00000000},
    {"Pow", 0x7f800000, 0x40000000, 0x7f800000},
    {"Pow", 0x40000000, 0x43000000, 0x7f800000},
    {"Pow", 0x40000000, 0xc3150000, 0x00000001},
    {"Pow", 0xbf800000, 0x501502f9, 0x3f800000},
    {"Pow", 0xbf800000, 0x40400000, 0xbf800000},
    {"Pow", 0x41200000, 0xc2340000, 0x00000001},
    {"Pow", 0x41200000, 0x42180000, 0x7e967699},
    {"Pow", 0x3fc00000, 0x42c80000, 0x5cb48ca8},
    {"Pow", 0x7fc00000, 0x3f800000, 0x7fc00000},
    {"Pow", 0xbf000000, 0xff800000, 0x7f800000},
    {"Fmod", 0x40b00000, 0x40000000, 0x3fc00000},
    {"Fmod", 0xc0b00000, 0x40000000, 0xbfc00000},
    {"Fmod", 0x40b00000, 0xc0000000, 0x3fc00000},
    {"Fmod", 0x7f7fffff, 0x00000001, 0x00000000},
    {"Fmod", 0x7f7fffff, 0x40400000, 0x00000000},
    {"Fmod", 0x3f800000, 0x00000000, 0x7fc00000},
    {"Fmod", 0x7f800000, 0x3f800000, 0x7fc00000},
    {"Fmod", 0x3f800000, 0x7f800000, 0x3f800000},
    {"Fmod", 0x80000000, 0x3f800000, 0x80000000},
    {"Fmod", 0x40800000, 0x40000000, 0x00000000},
    {"Fmod", 0xc0800000, 0x40000000, 0x80000000},
    {"Fmod", 0x00000003, 0x00000002, 0x00000001},
    {"Fmod", 0x7e967699, 0x00800000, 0x00000000},
    {"Fmod", 0x43b44000, 0x43b40000, 0x3f000000},
    {"Fmod", 0xc4341000, 0x43b40000, 0xbe800000},
    {"Fmod", 0x7fc00000, 0x3f800000, 0x7fc00000},
    {"Fmod", 0x3f800000, 0x7fc00000, 0x7fc00000},
};

// Finds the function by a linear search on its name and passes on the arguments in the order
// given. One-argument functions ignore y, so table rows for them can hold 0 there and the sweep
// can pass whatever it drew.
float Call(std::string_view function, float x, float y) {
    using Unary = float (*)(float);
    using Binary = float (*)(float, float);
    // Each row fills exactly one of the two pointers and leaves the other null, since the call
    // below picks the form by testing unary alone. A new function needs a row here before a table
    // row or the sweep can name it.
    constexpr struct {
        std::string_view name;
        Unary unary;
        Binary binary;
    } kFunctions[] = {
        {"Sin", &Sin, nullptr},   {"Cos", &Cos, nullptr},   {"Tan", &Tan, nullptr},
        {"Asin", &Asin, nullptr}, {"Acos", &Acos, nullptr}, {"Atan", &Atan, nullptr},
        {"Exp", &Exp, nullptr},   {"Log", &Log, nullptr},   {"Atan2", nullptr, &Atan2},
        {"Pow", nullptr, &Pow},   {"Fmod", nullptr, &Fmod}};
    for (const auto& f : kFunctions) {
        if (f.name == function) {
            // For the table row Fmod, 0x40b00000, 0x40000000, unary is null, so this runs
            // Fmod(5.5, 2) and gives 1.5, which is 0x3fc00000.
            return f.unary != nullptr ? f.unary(x) : f.binary(x, y);
        }
    }
    // ADD_FAILURE records the failure and carries on. The fatal FAIL and ASSERT macros return
    // without a value, so they do not compile in a function that returns float.
    ADD_FAILURE() << "no function " << function;
    // This may equal what a row expects, as +0 has the bits 0, but the failure recorded above
    // still fails the test.
    return 0.0f;
}

TEST(ExactBitsTest, HardInputsGiveTheCorrectlyRoundedBits) {
    for (const Case& c : kCases) {
        // bit_cast keeps the pattern as it is; a plain conversion would turn the integer
        // 0x3f800000 into about 1.07e9 instead of 1.0.
        const float result = Call(c.function, std::bit_cast<float>(c.x), std::bit_cast<float>(c.y));
        // Compared as integers because float equality would accept -0 for +0 and reject a NaN
        // against itself. EXPECT rather than ASSERT lets one run report every wrong row.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(result), c.expected)
            << c.function << std::hex << "(0x" << c.x << ", 0x" << c.y << ")";
    }
}

// Beyond the table: every result bit of a sweep of each function folded into one FNV-1a digest,
// recorded on x86-64, so that the emulated arm64 run compares a quarter of a million results.
TEST(ExactBitsTest, ASweepDigestsAlikeOnEveryProcessor) {
    // The order is part of the recorded digest, since each step of the hash builds on the one
    // before.
    constexpr std::string_view kNames[] = {"Sin", "Cos", "Tan",   "Asin", "Acos", "Atan",
                                           "Exp", "Log", "Atan2", "Pow",  "Fmod"};
    // Declared outside the loops so that one chain runs through all the functions.
    std::uint64_t digest = 0xcbf29ce484222325ull;
    for (const std::string_view name : kNames) {
        // Restarted from the same seed for each name, so every function sees the same 16384 pairs,
        // whatever its place in the list.
        Inputs inputs(0xd1e57);
        for (int i = 0; i < 1 << 14; ++i) {
            // Two draws a turn put x on the odd calls of Next, which pick bit patterns, and y on
            // the even ones, which are uniform in [-20, 20]. They are separate statements because
            // C++ leaves the order of evaluating a call's arguments open. Many x fall outside the
            // domain of Asin, Acos or Log, so the bits of NaN results enter the digest too.
            const float x = inputs.Next(-20.0f, 20.0f, 3e38f);
            const float y = inputs.Next(-20.0f, 20.0f, 3e38f);
            // Folds in a whole 32-bit result at a time, exclusive-or first and then the
            // multiplication, which wraps modulo 2^64. The multiplier is odd, so each step can be
            // undone and a single differing result is certain to change the final digest.
            digest = (digest ^ std::bit_cast<std::uint32_t>(Call(name, x, y))) * 0x100000001b3ull;
        }
    }
    // Holds only for this seed, count, range, list of names and the exact sequence Inputs
    // produces; changing any of them calls for a newly recorded value. A mismatch does not say
    // which function differs; a digest taken per name would narrow it down.
    EXPECT_EQ(digest, 0x228a8e088c955790ull);
}

}  // namespace
}  // namespace kd::maths
