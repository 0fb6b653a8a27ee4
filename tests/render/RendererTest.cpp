/*
 * Draws small scenes in a hidden window and judges the result by the pixels read back. Each test
 * fills the fixture's fresh world, steps and draws one frame, then looks up the pixel where a
 * known world point lands. Colours are mostly compared by their leading channel rather than exact
 * value, so shading does not upset them. The last two tests look beyond single pixels, at a PNG
 * written during the frame and at the renderer's draw counters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/graphics/CameraView.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ScreenCapture.h"
#include "tests/render/FixtureField.h"
#include "tests/render/RenderFixture.h"

namespace kd::test {
namespace {

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// 0, 1 or 2 for the channel that clearly leads; -1 when none does.
int LeadingChannel(Color c) {
    // At most one channel can pass, since it must be more than twice the larger of the other two.
    // The clear colour (0.2, 0.4, 0.6) gives -1: blue is above 0.3 but not above 2 * 0.4.
    for (int i = 0; i < 3; ++i) {
        const float other = std::max(c[(i + 1) % 3], c[(i + 2) % 3]);
        if (c[i] > 0.3f && c[i] > 2.0f * other) {
            return i;
        }
    }
    return -1;
}

class RendererTest : public RenderFixture {
protected:
    Color PixelAt(const Image& image, const Camera& camera, Vec3 world) const {
        // The projection is dereferenced unchecked, so the point must be one the camera can
        // project. It assumes an image of the full kWidth by kHeight.
        const Vec2 px = *CameraView::Of(camera, {kWidth, kHeight}).WorldToScreen(world);
        return image.At(static_cast<int>(px.x), static_cast<int>(px.y));
    }
};

TEST_F(RendererTest, DrawsAFixtureSceneInTheLeftHandedFrame) {
    Camera& camera = AddCamera({0.0f, 0.0f, -6.0f});
    camera.clearColor = {0.2f, 0.4f, 0.6f, 1.0f};
    AddMesh("red", Shape::Box, {0.0f, 0.0f, 0.0f}, kRed);
    // Seen along +Z with +Y up, +X must land right of the centre and +Y above it.
    AddMesh("green right", Shape::Sphere, {1.2f, 0.0f, 0.0f}, kGreen);
    AddMesh("blue above", Shape::Cylinder, {0.0f, 2.0f, 0.0f}, kBlue);

    const Image image = StepAndDraw();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    const Color corner = image.At(1, 1);
    EXPECT_NEAR(corner.x, 0.2f, 0.01f);
    EXPECT_NEAR(corner.y, 0.4f, 0.01f);
    EXPECT_NEAR(corner.z, 0.6f, 0.01f);
    EXPECT_EQ(LeadingChannel(image.At(kWidth / 2, kHeight / 2)), 0);
    EXPECT_EQ(LeadingChannel(PixelAt(image, camera, {1.2f, 0.0f, -0.5f})), 1);
    EXPECT_EQ(LeadingChannel(PixelAt(image, camera, {0.0f, 2.0f, -0.5f})), 2);
    // The mirror image of the green sphere's place: a flipped X axis would put green here instead
    // of background.
    EXPECT_EQ(LeadingChannel(PixelAt(image, camera, {-1.2f, 0.0f, -0.5f})), -1);
}

TEST_F(RendererTest, ABlendTurnsTheColourOfOneCopyOnly) {
    const Camera& camera = AddCamera({0.0f, 0.0f, -6.0f});
    auto original = std::make_unique<SceneObject>("box");
    original->AddComponent<MeshRenderer>(Shape::Box, Vec3{1.0f}, kRed);
    // Halfway from red to this blue leaves both channels equal, which the first check relies on.
    const Material blue{MaterialValues{kBlue, Vec3{0.0f}}};
    const Vec3 left{-1.2f, 0.0f, 0.0f};
    const Vec3 right{1.2f, 0.0f, 0.0f};
    world_.Instantiate(*original, left, IdentityRotation());
    SceneObject& turned = world_.Instantiate(*original, right, IdentityRotation());
    MeshRenderer& renderer = *turned.GetComponent<MeshRenderer>();

    renderer.BlendToward(blue, 0.5f);
    Image image = StepAndDraw();
    const Color half = PixelAt(image, camera, right + Vec3{0.0f, 0.0f, -0.5f});
    EXPECT_NEAR(half.x, half.z, 0.02f);
    // Without a lower bound, a black pixel would pass the equality above.
    EXPECT_GT(half.x, 0.2f);

    renderer.BlendToward(blue, 4.0f);  // clamped to all the way
    image = StepAndDraw();
    EXPECT_EQ(LeadingChannel(PixelAt(image, camera, right + Vec3{0.0f, 0.0f, -0.5f})), 2);
    // The untouched copy must stay red, so a blend may not write into anything the copies share.
    EXPECT_EQ(LeadingChannel(PixelAt(image, camera, left + Vec3{0.0f, 0.0f, -0.5f})), 0);
}

TEST_F(RendererTest, CapturesTheFrameAtScreenResolution) {
    AddCamera({0.0f, 0.0f, -6.0f});
    AddMesh("red", Shape::Box, {0.0f, 0.0f, 0.0f}, kRed);
    ScreenCapture& capture = ScreenCapture::Install(world_);
    const std::filesystem::path folder = ::testing::TempDir();
    capture.SetDefaultFolder(folder.string());
    const std::string path = capture.Request("capture-test.png");
    // Removing a leftover from an earlier run, after the request and before the frame, means the
    // file read below was written by this draw.
    std::filesystem::remove(path);

    const Image drawn = StepAndDraw();
    const Image written = ReadPng(path);
    EXPECT_FALSE(capture.HasRequests());
    ASSERT_EQ(written.width, kWidth);
    ASSERT_EQ(written.height, kHeight);
    // Compares every byte, so a shifted, flipped or rescaled picture fails too.
    EXPECT_EQ(written.rgba, drawn.rgba);
    std::filesystem::remove(path);
}

TEST_F(RendererTest, DrawCallsStayFlatWhateverTheNumberOfCopies) {
    BuildField(world_);
    const auto soldier = MakeSoldierTemplate();
    AddCopies(world_, *soldier, 10);
    StepAndDraw();
    // Kept as a copy, because the next draw replaces the renderer's last statistics.
    const DrawStats few = renderer_->LastStats();
    AddCopies(world_, *soldier, 990);
    StepAndDraw();
    const DrawStats many = renderer_->LastStats();
    EXPECT_EQ(few.drawCalls, many.drawCalls);
    EXPECT_LE(many.drawCalls, 40);
    // The difference cancels the field and the first ten soldiers, leaving 990 * 9 = 8910 new
    // instances with no extra draw call.
    EXPECT_EQ(many.instances - few.instances, 990u * 9u);  // eight parts and a shadow each
}

}  // namespace
}  // namespace kd::test
