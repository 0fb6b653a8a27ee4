#include "platform/render/GlDriverPreload.h"

#include <gtest/gtest.h>

namespace kd::test {
namespace {

// The test machines' Mesa has the surfaceless platform: were it to stop loading there, windows
// would start a third slower with nothing else failing.
TEST(GlDriverPreload, LoadsTheDriverWithoutADisplay) {
    GlDriverPreload preload;
    preload.Wait();
    EXPECT_TRUE(preload.Loaded());
    preload.Wait();
}

// A window that failed to open drops its preload at once, in the middle of the load.
TEST(GlDriverPreload, CanBeDroppedWhileItLoads) {
    for (int i = 0; i < 3; ++i) {
        GlDriverPreload preload;
    }
    GlDriverPreload after;
    after.Wait();
    EXPECT_TRUE(after.Loaded());
}

}  // namespace
}  // namespace kd::test
