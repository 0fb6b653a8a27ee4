/*
 * Checks FormatLocalTime's patterns in a fixed time zone, calling tzset after setting TZ so the C
 * library rereads it.
 */
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <ctime>

#include "tests/platform/ScopedEnvironment.h"

namespace kd {
namespace {

TEST(LocalTimeTest, FormatsAFixedMomentWithEveryField) {
    {
        ScopedEnvironment environment;
        environment.Set("TZ", "UTC");
        tzset();
        EXPECT_EQ(FormatLocalTime("yyyy-MM-dd_HH-mm-ss.fff", 1767000000, 7),
                  "2025-12-29_09-20-00.007");
        // The last second of a leap day, one before 1 March 2000.
        EXPECT_EQ(FormatLocalTime("dd.MM.yyyy at HH:mm:ss", 951868799, 999),
                  "29.02.2000 at 23:59:59");
    }
    tzset();
}

}  // namespace
}  // namespace kd
