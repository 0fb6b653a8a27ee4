// Bullet's maths are the game's own: btSin, btAtan2, btAsin and the rest give kd::maths's bits,
// where the C library's float functions would differ on many of these inputs (glibc's asinf and
// atan2f are up to 0.9 and 1.3 ulp off), so a lost binding fails here on every processor.

#include <LinearMath/btScalar.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "platform/maths/Maths.h"
#include "tests/maths/Inputs.h"

namespace kd::maths {
namespace {

std::uint32_t Bits(float x) {
    return std::bit_cast<std::uint32_t>(x);
}

TEST(BulletBindingTest, BulletsMathsGiveTheGamesBits) {
    Inputs inputs(0xb0117);
    for (int i = 0; i < 1 << 14; ++i) {
        const float x = inputs.Next(-4.0f, 4.0f, 1e6f);
        const float y = inputs.Next(-4.0f, 4.0f, 1e6f);
        const float unit = inputs.Next(-1.0f, 1.0f, 1.0f);
        ASSERT_EQ(Bits(btSin(x)), Bits(Sin(x))) << x;
        ASSERT_EQ(Bits(btCos(x)), Bits(Cos(x))) << x;
        ASSERT_EQ(Bits(btTan(x)), Bits(Tan(x))) << x;
        ASSERT_EQ(Bits(btAsin(unit)), Bits(Asin(unit))) << unit;
        ASSERT_EQ(Bits(btAcos(unit)), Bits(Acos(unit))) << unit;
        ASSERT_EQ(Bits(btAtan(x)), Bits(Atan(x))) << x;
        ASSERT_EQ(Bits(btAtan2(y, x)), Bits(Atan2(y, x))) << y << ", " << x;
        ASSERT_EQ(Bits(btExp(y)), Bits(Exp(y))) << y;
        ASSERT_EQ(Bits(btLog(x)), Bits(Log(x))) << x;
        ASSERT_EQ(Bits(btPow(x, y)), Bits(Pow(x, y))) << x << ", " << y;
        ASSERT_EQ(Bits(btFmod(x, y)), Bits(Fmod(x, y))) << x << ", " << y;
    }
}

}  // namespace
}  // namespace kd::maths
