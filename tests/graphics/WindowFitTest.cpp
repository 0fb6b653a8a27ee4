// The window's default size: the game's 540x1170 shape, as large as the display's usable area
// lets it be with the window's frame around it.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/WindowFit.h"

namespace kd::test {
namespace {

constexpr PixelSize kGameShape{540, 1170};

struct FitCase {
    const char* display;
    PixelSize usable;
    WindowFrame frame;
    PixelSize expected;
};

TEST(WindowFit, TheGameShapeFillsTheUsableAreaOfEachDisplay) {
    const FitCase cases[] = {
        // A 1080p monitor with a 40-pixel task bar and a 30-pixel title bar: the 1170-high
        // window the game asks for would lose its lowest buttons below the screen.
        {"1080p, task bar, title bar", {1920, 1040}, {30, 0, 0, 0}, {466, 1010}},
        {"1440p, task bar, thin borders", {2560, 1400}, {28, 2, 2, 2}, {632, 1370}},
        {"the test display, no window manager", {1280, 1280}, {}, {590, 1280}},
        {"a portrait phone of the game's shape", {1080, 2340}, {}, {1080, 2340}},
        {"a narrow portrait screen: the width decides", {800, 2400}, {}, {800, 1733}},
        {"a frame larger than the display", {100, 100}, {200, 0, 0, 0}, {1, 1}},
    };
    for (const FitCase& c : cases) {
        const PixelSize size = FitWindow(kGameShape, c.usable, c.frame);
        EXPECT_EQ(size, c.expected) << c.display;
        EXPECT_LE(size.width + c.frame.left + c.frame.right, std::max(c.usable.width, 1))
            << c.display;
        if (size.height > 1) {
            EXPECT_LE(size.height + c.frame.top + c.frame.bottom, c.usable.height) << c.display;
            const double shape = 540.0 / 1170.0;
            EXPECT_NEAR(size.width, size.height * shape, 1.0) << c.display;
        }
    }
}

}  // namespace
}  // namespace kd::test
