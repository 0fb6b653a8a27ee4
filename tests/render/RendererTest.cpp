#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/graphics/Material.h"
#include "tests/render/RenderFixture.h"

namespace kd::test {
namespace {

using ::testing::Test;

// Red, green or blue: the channel that clearly leads.
int LeadingChannel(Color c) {
    if (c.x > 0.4f && c.x > 2.0f * c.y && c.x > 2.0f * c.z) {
        return 0;
    }
    if (c.y > 0.4f && c.y > 2.0f * c.x && c.y > 2.0f * c.z) {
        return 1;
    }
    if (c.z > 0.4f && c.z > 2.0f * c.x && c.z > 2.0f * c.y) {
        return 2;
    }
    return -1;
}

class RendererTest : public RenderFixture {};

TEST_F(RendererTest, DrawsAFixtureSceneInTheLeftHandedFrame) {
    Camera& camera = AddCamera({0.0f, 0.0f, -6.0f});
    camera.clearColor = {0.2f, 0.4f, 0.6f, 1.0f};
    AddMesh("red", Shape::Box, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    // +X must land right of the centre and +Y above it.
    AddMesh("green right", Shape::Sphere, {1.2f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    AddMesh("blue above", Shape::Cylinder, {0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f});

    const Image image = StepAndDraw();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    const Color corner = image.At(1, 1);
    EXPECT_NEAR(corner.x, 0.2f, 0.01f);
    EXPECT_NEAR(corner.y, 0.4f, 0.01f);
    EXPECT_NEAR(corner.z, 0.6f, 0.01f);
    const auto on = [&](Vec3 p) {
        const Vec2 px = *CameraView::Of(camera, {kWidth, kHeight}).WorldToScreen(p);
        return LeadingChannel(image.At(static_cast<int>(px.x), static_cast<int>(px.y)));
    };
    EXPECT_EQ(on({0.0f, 0.0f, -0.5f}), 0);
    EXPECT_EQ(on({1.2f, 0.0f, -0.5f}), 1);
    EXPECT_EQ(on({0.0f, 2.0f, -0.5f}), 2);
    EXPECT_EQ(LeadingChannel(image.At(kWidth / 2 + 28, kHeight / 2)), 1);
    EXPECT_EQ(LeadingChannel(image.At(kWidth / 2 - 28, kHeight / 2)), -1);
    renderer_->Capture("/tmp/fixture.png");
}

}  // namespace
}  // namespace kd::test
