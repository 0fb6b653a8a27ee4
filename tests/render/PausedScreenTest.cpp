// The paused screen as a player sees it: the real program in a window, paused by a tap on the
// HUD's pause button, its last frame saved and read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <glm/gtx/string_cast.hpp>

#include "platform/render/Image.h"
#include "tests/support/TempFolder.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

bool Near(Color got, Color want, float within) {
    return glm::all(glm::lessThan(glm::abs(Vec3(got - want)), Vec3{within}));
}

// The last frame of a window run of `frames` frames with the input script `script`.
Image LastFrame(const fs::path& folder, const std::string& script, int frames) {
    std::ofstream(folder / "input.json") << script;
    const std::string picture = (folder / "last.png").string();
    const std::string command = std::string("'") + KEEPDASH_PROGRAM +
                                "' --size 540x1170 --dt 0.02 --frames " + std::to_string(frames) +
                                " --prefs '" + (folder / "prefs.sqlite3").string() + "' --input '" +
                                (folder / "input.json").string() + "' --screenshot '" + picture +
                                "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadPng(picture);
}

TEST(PausedScreen, ShowsPausedOverTheDimmedGameWithItsResumeButton) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    const TempFolder scratch("keepdash-paused");
    ASSERT_TRUE(scratch.Made());
    const fs::path& folder = scratch.Path();
    // At 0.02 s a frame the tap at 0.5 s (press, then release a frame later) pauses the game
    // after frame 27: the unpaused picture is of about the moment the pause holds.
    const Image playing = LastFrame(folder, R"({"events": []})", 26);
    const Image paused =
        LastFrame(folder, R"({"events": [{"t": 0.5, "tap": "Pause Button"}]})", 90);
    ASSERT_EQ(paused.width, 540);
    ASSERT_EQ(paused.height, 1170);
    ASSERT_EQ(playing.width, 540);

    // The resume button, 20 reference pixels below the middle, in its green (left of its
    // caption).
    EXPECT_TRUE(Near(paused.At(145, 575), {0.2f, 0.72f, 0.3f, 1.0f}, 0.05f))
        << glm::to_string(paused.At(145, 575));
    // "PAUSED" in white letters above it: some of its row is white.
    int white = 0;
    for (int x = 100; x < 440; ++x) {
        white += Near(paused.At(x, 585 + 110), {1.0f, 1.0f, 1.0f, 1.0f}, 0.05f) ? 1 : 0;
    }
    EXPECT_GT(white, 20);
    // Under the dim the field keeps 45 % of its colour.
    for (const int y : {150, 300, 900}) {
        const Color lit = playing.At(270, y);
        const Color dimmed = paused.At(270, y);
        EXPECT_TRUE(Near(dimmed, lit * 0.45f, 0.03f))
            << y << ": " << glm::to_string(lit) << " under the dim " << glm::to_string(dimmed);
    }
    // The pause button (top left, beside the settings button) is hidden: no white bar.
    const Color bar = paused.At(96 + 34 - 10, 1170 - 18 - 36);
    const Color shownBar = playing.At(96 + 34 - 10, 1170 - 18 - 36);
    EXPECT_GT(shownBar.x, 0.9f) << "the bar while playing";
    EXPECT_LT(bar.x, 0.6f) << glm::to_string(bar);
}

}  // namespace
}  // namespace kd::test
