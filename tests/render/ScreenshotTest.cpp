// A picture taken through "UtilScript.TakeSS" in a window: written under the name it returned,
// in the folder asked for, at the screen's resolution, with what was drawn.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/UtilScript.h"
#include "platform/Operations.h"
#include "platform/graphics/ScreenCapture.h"
#include "platform/render/Image.h"
#include "tests/render/RenderFixture.h"

namespace kd::test {
namespace {

// Adds nothing to the fixture; it only gives these tests a suite, and so a window and renderer, of
// their own.
class ScreenshotTest : public RenderFixture {};

TEST_F(ScreenshotTest, APictureTakenThroughTakeSSReadsBackAsDrawn) {
    AddCamera({0.0f, 0.0f, -6.0f});
    AddMesh("red", Shape::Box, {0.0f, 0.0f, 0.0f}, Color{1.0f, 0.0f, 0.0f, 1.0f});
    ScreenCapture::Install(world_);
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "keepdash-takess";
    // Emptied first, because the test later expects exactly one file in the folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A static setting that outlives the test's world, so it is cleared again at the end.
    UtilScript::ssFolder = folder.string();
    UtilScript::RegisterOperations();

    // StepAndDraw sets the screen size only after the operation has run, while the file name is
    // expected to start with it.
    world_.SetScreenSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    // The operation only asks for the picture; the next drawn frame supplies it.
    ASSERT_TRUE(Operations::InvokeFirstInWorld("UtilScript.TakeSS", world_));
    const Image drawn = StepAndDraw();
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        written.push_back(entry.path());
    }
    ASSERT_EQ(written.size(), 1u);
    // The prefix is eight characters: width, x, height and underscore. The rest of the name is
    // left open.
    EXPECT_EQ(written[0].filename().string().substr(0, 8), "180x380_");
    const Image picture = ReadPng(written[0].string());
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    EXPECT_EQ(picture.rgba, drawn.rgba);
    UtilScript::ssFolder.clear();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kd::test
