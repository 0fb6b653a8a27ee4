/*
 * Checks how widgets, labels, the debug overlay and particles come out on screen, by sampling
 * pixels of drawn frames. Layout is written in reference pixels on a screen 540 wide, and each
 * test converts to real pixels with screen.x / 540 before it probes. The widget tests add no
 * camera, so the background is the draw list's no-camera colour and whatever differs from it was
 * drawn by the interface. Only the particle test sets up a camera and an effects system.
 */
#include <gtest/gtest.h>

#include "platform/fx/EffectsSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledImage.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "tests/render/RenderFixture.h"

namespace kd::test {
namespace {

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

bool IsRed(Color c) {
    return c.x > 0.9f && c.y < 0.1f && c.z < 0.1f;
}
bool IsClear(Color c) {
    // The conversion to Vec3 drops alpha, so only the visible channels count. The 0.01 tolerance
    // leaves room for rounding to 8 bits.
    return glm::all(glm::lessThan(glm::abs(Vec3(c - DrawList::kNoCameraColor)), Vec3{0.01f}));
}

class WidgetRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        // A skip in the base SetUp returns only from there, so the line below still runs; gtest
        // then leaves out the test body.
        RenderFixture::SetUp();
        world_.AddSystem(std::make_unique<UiSystem>());
    }
    // A widget pinned to `anchor` by its `pivot`, `at` reference pixels from there.
    SceneObject& AddWidget(Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size) {
        SceneObject& object = world_.CreateObject("widget");
        object.SetLocalPosition({at, 0.0f});
        Widget& widget = object.AddComponent<Widget>();
        // Equal minimum and maximum anchors pin the widget to one point, so its extent comes from
        // size alone.
        widget.anchorMin = widget.anchorMax = anchor;
        widget.pivot = pivot;
        widget.size = size;
        return object;
    }
    SceneObject& AddImage(Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size) {
        SceneObject& object = AddWidget(anchor, pivot, at, size);
        object.AddComponent<FilledImage>().color = kRed;
        return object;
    }
};

TEST_F(WidgetRenderTest, ATopRightWidgetKeepsItsMarginOnTwoScreens) {
    const Vec2 margin{60.0f};
    const Vec2 size{150.0f, 90.0f};
    // Anchor and pivot are both the top right corner and Y points up, so a negative offset moves
    // the widget inward.
    AddImage({1.0f, 1.0f}, {1.0f, 1.0f}, -margin, size);
    for (const Vec2 screen : {Vec2{180.0f, 320.0f}, Vec2{160.0f, 373.0f}}) {  // 9:16, 9:21
        const Image image = DrawAt(screen);
        const float scale = screen.x / 540.0f;  // screen pixels per reference pixel
        // On the 180 x 320 screen the scale is 1/3: the margin is 20 pixels, the outer corner
        // (160, 300) and the opposite one (110, 270). On the 160-wide screen the same margin
        // shrinks to about 17.8 pixels.
        const Vec2 corner = screen - margin * scale;
        const Vec2 far = corner - size * scale;
        const auto at = [&](Vec2 p) {
            return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        // Probing two pixels inside and outside both opposite corners pins position and size
        // together.
        EXPECT_TRUE(IsRed(at(corner - Vec2{2.0f}))) << screen.y;
        EXPECT_TRUE(IsRed(at(far + Vec2{2.0f}))) << screen.y;
        EXPECT_TRUE(IsClear(at(corner + Vec2{2.0f}))) << screen.y;
        EXPECT_TRUE(IsClear(at(far - Vec2{2.0f}))) << screen.y;
    }
}

TEST_F(WidgetRenderTest, WidgetsDrawWithTheirTransformsScaleAndRotation) {
    const Vec2 screen{180.0f, 320.0f};
    const float scale = screen.x / 540.0f;
    // Half extents are 150 by 30, so a point 120 along X is inside and one 120 along Y is outside
    // until the bar is turned.
    SceneObject& bar = AddImage(Vec2{0.5f}, Vec2{0.5f}, Vec2{0.0f}, {300.0f, 60.0f});
    const Vec2 centre = screen * 0.5f;
    const auto red = [&](const Image& image, Vec2 offset) {
        const Vec2 p = centre + offset * scale;
        return IsRed(image.At(static_cast<int>(p.x), static_cast<int>(p.y)));
    };
    Image image = DrawAt(screen);
    EXPECT_TRUE(red(image, {120.0f, 0.0f}));
    EXPECT_FALSE(red(image, {0.0f, 120.0f}));

    bar.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    image = DrawAt(screen);
    EXPECT_FALSE(red(image, {120.0f, 0.0f}));
    EXPECT_TRUE(red(image, {0.0f, 120.0f}));

    // The quarter turn stays in force, so the half extents become 45 across and 225 upward. The
    // point at 200 is inside only because of the scale, and 40 and 50 straddle the new side edge.
    bar.SetLocalScale({1.5f, 1.5f, 1.0f});
    image = DrawAt(screen);
    EXPECT_TRUE(red(image, {0.0f, 200.0f}));
    EXPECT_TRUE(red(image, {40.0f, 0.0f}));
    EXPECT_FALSE(red(image, {50.0f, 0.0f}));
}

// The developers' overlay moves down the left edge, clear of a button in the corner it would
// take, and still shows.
TEST_F(WidgetRenderTest, TheDebugOverlayCoversNoButton) {
    const Vec2 screen{180.0f, 320.0f};
    const float scale = screen.x / 540.0f;
    const Vec2 size{120.0f, 200.0f};
    SceneObject& button = AddImage({0.0f, 1.0f}, {0.0f, 1.0f}, Vec2{0.0f}, size);
    button.AddComponent<Button>();
    renderer_->Overlay().visible = true;
    const Image image = DrawAt(screen);
    // The renderer serves the whole suite, so the overlay is switched off before any assertion can
    // end the test early.
    renderer_->Overlay().visible = false;
    const Vec2 corner{0.0f, screen.y - size.y * scale};  // the button's lower-left corner
    // The button covers 40 by about 67 pixels, from y = 253.3 up. The loop starts at 254 and stops
    // short of the right edge, leaving out partly covered pixels.
    for (int y = static_cast<int>(corner.y) + 1; y < static_cast<int>(screen.y); ++y) {
        for (int x = 0; x < static_cast<int>(size.x * scale) - 1; ++x) {
            // An assertion rather than an expectation, so a covered button reports one pixel
            // instead of thousands.
            ASSERT_TRUE(IsRed(image.At(x, y))) << x << ", " << y;
        }
    }
    int shaded = 0;  // the overlay's dark panel over the empty screen
    for (int y = 0; y < static_cast<int>(corner.y); ++y) {
        const Color c = image.At(2, y);
        shaded += !IsClear(c) && !IsRed(c) ? 1 : 0;
    }
    EXPECT_GT(shaded, 10);
}

// A label that shrinks to fit keeps even the largest money the store holds inside its widget.
TEST_F(WidgetRenderTest, ALabelDrawsItsTextInsideItsRectangle) {
    struct Case {
        const char* text;
        Vec2 size;
        bool shrinkToFit;
    };
    // The second text is the largest signed 32-bit integer. At font size 90 it has to shrink to
    // fit a box only 60 high.
    const Case cases[] = {{"HELLO", {400.0f, 120.0f}, false},
                          {"2147483647", {240.0f, 60.0f}, true}};
    const Vec2 screen{180.0f, 320.0f};
    SceneObject& object = AddWidget(Vec2{0.5f}, Vec2{0.5f}, Vec2{0.0f}, cases[0].size);
    Label& label = object.AddComponent<Label>();
    label.fontSize = 90.0f;
    label.color = kRed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One label serves both cases, so size, text and the shrink flag are all set again before
        // each draw.
        object.GetComponent<Widget>()->size = c.size;
        label.text = c.text;
        label.shrinkToFit = c.shrinkToFit;
        const Image image = DrawAt(screen);
        const float scale = screen.x / 540.0f;
        const Vec2 min = screen * 0.5f - c.size * 0.5f * scale;
        const Vec2 max = screen * 0.5f + c.size * 0.5f * scale;
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < static_cast<int>(screen.y); ++y) {
            for (int x = 0; x < static_cast<int>(screen.x); ++x) {
                // Soft glyph edges blended with the background are not red enough to count on
                // either side.
                if (!IsRed(image.At(x, y))) {
                    continue;
                }
                const Vec2 p{static_cast<float>(x), static_cast<float>(y)};
                const bool in =
                    glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
                (in ? inside : outside) += 1;
            }
        }
        const float area = (max.x - min.x) * (max.y - min.y);
        // The lower bound catches missing text, the upper one a solid block in place of glyphs.
        // For the 80 x 20 pixel box of the second case that means between 80 and 960 red pixels.
        EXPECT_GT(static_cast<float>(inside), 0.05f * area);
        EXPECT_LT(static_cast<float>(inside), 0.6f * area);
        EXPECT_EQ(outside, 0);
    }
}

// Seen along +X, a quad built in the world's x-y plane would be edge-on and vanish.
TEST_F(WidgetRenderTest, ParticlesFaceTheCamera) {
    world_.AddSystem(std::make_unique<EffectsSystem>());
    Camera& camera = AddCamera(Vec3{0.0f});
    camera.Object().SetEulerAngles({0.0f, 90.0f, 0.0f});
    // Black holds no red, so the background cannot pass the final check.
    camera.clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
    SceneObject& object = world_.CreateObject("burst");
    object.SetPosition({6.0f, 0.0f, 0.0f});
    ParticleSystem& burst = object.AddComponent<ParticleSystem>();
    // One motionless particle that far outlives the single step, with equal start and end size and
    // colour, so its age does not affect the picture.
    burst.burstCount = 1;
    burst.speed = Vec2{0.0f};
    burst.lifetime = Vec2{10.0f};
    burst.startSize = burst.endSize = 3.0f;
    burst.startColor = burst.endColor = kRed;
    burst.Play();
    const Image image = StepAndDraw();
    // The burst is the only thing in view, so exactly one instance may be drawn.
    EXPECT_EQ(renderer_->LastStats().instances, 1u);
    EXPECT_TRUE(IsRed(image.At(kWidth / 2, kHeight / 2)));
}

}  // namespace
}  // namespace kd::test
