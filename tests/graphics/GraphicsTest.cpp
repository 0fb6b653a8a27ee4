/*
 * Checks the way from scene objects to drawing data by reading numbers and lists, not pixels.
 * Renderers hold material values and a shape, shapes become meshes, a camera becomes a view, and
 * DrawList::Build gathers the renderers of a world into batches of instances. The draw list tests
 * install GraphicsScene before they add renderers, and build the list again after a change before
 * they read it. Blob shadows and the queue of screen pictures are tested on their own, without a
 * world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <regex>
#include <string>

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/graphics/BlobShadow.h"
#include "platform/graphics/CameraView.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/GraphicsScene.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ScreenCapture.h"
#include "platform/graphics/Shapes.h"
#include "tests/render/FixtureField.h"

namespace kd::test {
namespace {

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 0.5f};

TEST(MaterialBlend, MovesEveryValueByTheClampedFraction) {
    const MaterialValues from{kRed, Vec3{0.0f}};
    const MaterialValues to{kBlue, Vec3{1.0f, 0.5f, 0.0f}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A fraction outside 0 to 1 is clamped, and NaN counts as 0, so a bad fraction leaves the
    // starting material instead of spreading NaN into the colour.
    const struct {
        float fraction;
        float expected;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f},
                 {1.0f, 1.0f},  {3.0f, 1.0f}, {nan, 0.0f}};
    for (const auto& c : cases) {
        const MaterialValues blended = Blend(from, to, c.fraction);
        EXPECT_FLOAT_EQ(blended.color.x, 1.0f - c.expected) << c.fraction;
        EXPECT_FLOAT_EQ(blended.color.z, c.expected) << c.fraction;
        // Alpha goes from 1 to 0.5, half as far as the other channels: a fraction of 0.25 gives
        // 0.875.
        EXPECT_FLOAT_EQ(blended.color.w, 1.0f - 0.5f * c.expected) << c.fraction;
        EXPECT_FLOAT_EQ(blended.emission.x, c.expected) << c.fraction;
    }
}

TEST(MeshRendererMaterial, EachCopyOfATemplateKeepsItsOwnState) {
    World world;
    GraphicsScene::Install(world);
    // The template belongs to the test and not to the world; the world only gets the copies made
    // from it.
    auto original = std::make_unique<SceneObject>("soldier");
    original->AddComponent<MeshRenderer>(Shape::Capsule, Vec3{1.0f}, kRed);
    const Material death{MaterialValues{kBlue, Vec3{0.2f}}};
    SceneObject& a = world.Instantiate(*original, Vec3{0.0f}, IdentityRotation());
    SceneObject& b = world.Instantiate(*original, Vec3{1.0f}, IdentityRotation());
    MeshRenderer& fading = *a.GetComponent<MeshRenderer>();
    // The soldier's fade: 10 x frame time of the way, every frame.
    for (int frame = 0; frame < 3; ++frame) {
        // The fraction is 10/60, a sixth per frame. The checks below ask only that red has dropped
        // and blue has risen, not by how much.
        fading.BlendToward(death, 10.0f * (1.0f / 60.0f));
    }
    EXPECT_LT(fading.GetColor().x, 1.0f);
    EXPECT_GT(fading.GetColor().z, 0.0f);
    // Neither the other copy nor the template may change, or one dying soldier would fade all of
    // them and those made later.
    EXPECT_EQ(b.GetComponent<MeshRenderer>()->CurrentMaterial(),
              (MaterialValues{kRed, Vec3{0.0f}}));
    EXPECT_EQ(original->GetComponent<MeshRenderer>()->GetColor(), kRed);

    fading.SetMaterial(death);
    EXPECT_EQ(fading.CurrentMaterial(), death.values);
    fading.SetColor({1.0f, 1.0f, 1.0f, 1.0f});  // the ring's flash reset: colour only
    EXPECT_EQ(fading.CurrentMaterial(), (MaterialValues{Color{1.0f}, Vec3{0.2f}}));
}

TEST(MeshRendererShape, UnknownNameDrawsABoxAndSaysSo) {
    World world;
    std::string logged;
    SetLogSink([&](std::string_view line) { logged += line; });
    SetLogToStderr(false);
    // The name is set on a renderer built beforehand, so it is already there when the component
    // joins its object.
    auto& renderer = world.CreateObject("odd").AddComponent<MeshRenderer>([] {
        MeshRenderer r;
        r.shapeName = "teapot";
        return r;
    }());
    // The sink holds a reference to the local `logged`, so it must be removed before the test
    // ends.
    SetLogSink(nullptr);
    SetLogToStderr(true);
    EXPECT_EQ(renderer.GetShape(), Shape::Box);
    EXPECT_NE(logged.find("teapot"), std::string::npos);
    // Each shape must survive the trip to its name and back. The cast relies on the enum values
    // running from 0 without gaps.
    for (int i = 0; i < kShapeCount; ++i) {
        const auto shape = static_cast<Shape>(i);
        EXPECT_EQ(ParseShape(ShapeName(shape)), shape);
    }
}

// Closed shapes: every edge is met once in each direction, and the signed volume is positive,
// which together mean every triangle winds outward.
TEST(ShapeMeshes, FillTheUnitCubeAndWindOutward) {
    // Volumes for a width and height of 1. A capsule's detail is the share of its height taken by
    // the two ends, in tenths: with share f the volume is pi/4 * (1 - f/3), so 5 gives about 0.654
    // and 10 gives a sphere's pi/6. A ring's detail is its inner radius in percent of the outer:
    // 80 leaves 1 - 0.8 * 0.8 = 0.36 of the disc.
    const struct {
        MeshKey key;
        float volume;  // of the exact shape; facets make it a little less
        bool closed;
    } cases[] = {
        {{Shape::Box, 0}, 1.0f, true},
        {{Shape::Sphere, 0}, std::numbers::pi_v<float> / 6.0f, true},
        {{Shape::Cylinder, 0}, std::numbers::pi_v<float> / 4.0f, true},
        {{Shape::Capsule, 5}, std::numbers::pi_v<float> * 0.25f * (1.0f - 0.5f / 3.0f), true},
        {{Shape::Capsule, 10}, std::numbers::pi_v<float> / 6.0f, true},
        {{Shape::Cone, 0}, std::numbers::pi_v<float> / 12.0f, true},
        {{Shape::Ring, 80}, std::numbers::pi_v<float> * 0.25f * (1.0f - 0.64f), true},
        {{Shape::Plane, 0}, 0.0f, false},
    };
    for (const auto& c : cases) {
        const MeshData mesh = BuildMesh(c.key);
        const std::string name(ShapeName(c.key.shape));
        ASSERT_FALSE(mesh.indices.empty()) << name;
        for (const Vec3& p : mesh.positions) {
            EXPECT_LE(glm::max(glm::abs(p.x), glm::max(glm::abs(p.y), glm::abs(p.z))), 0.5001f)
                << name;
        }
        // Edges are told apart by vertex index, not by position, so a mesh that doubles its
        // vertices along a seam fails here even if the surface has no visible gap.
        std::map<std::pair<int, int>, int> edges;
        float volume = 0.0f;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            const int t[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
            for (int k = 0; k < 3; ++k) {
                ++edges[{t[k], t[(k + 1) % 3]}];
            }
            const Vec3 a = mesh.positions[t[0]], b = mesh.positions[t[1]], d = mesh.positions[t[2]];
            // Signed volume of the tetrahedron from the origin to this triangle. The parts add up
            // to the volume of a closed mesh, and come out negative if the triangles wind inward.
            volume += glm::dot(a, glm::cross(b, d)) / 6.0f;
        }
        if (c.closed) {
            for (const auto& [edge, count] : edges) {
                EXPECT_EQ(count, 1) << name;
                EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << name;
            }
            EXPECT_GT(volume, 0.85f * c.volume) << name;
            EXPECT_LE(volume, c.volume * 1.0001f) << name;
        } else {
            // A plane encloses no volume, so its winding is read from the normal of its first
            // triangle, which must point along +Y.
            const Vec3 a = mesh.positions[mesh.indices[0]], b = mesh.positions[mesh.indices[1]],
                       d = mesh.positions[mesh.indices[2]];
            EXPECT_GT(glm::cross(b - a, d - a).y, 0.0f) << name << " faces up";
        }
    }
}

// The expected details fit the smaller width over the height, in tenths: 0.45 / 0.9 gives 5, and
// 0.5 / 2 = 0.25 gives 3. The last two rows are the limits: a height of 0 gives 10, and a very
// thin capsule still gets 1.
TEST(ShapeMeshes, CapsuleEndsStayRoundForTheirProportions) {
    const struct {
        Vec3 size;
        int detail;
    } cases[] = {{{1.0f, 1.0f, 1.0f}, 10},
                 {{0.5f, 2.0f, 0.5f}, 3},
                 {{0.6f, 0.9f, 0.45f}, 5},
                 {{1.0f, 0.0f, 1.0f}, 10},
                 {{0.1f, 10.0f, 0.1f}, 1}};
    for (const auto& c : cases) {
        MeshRenderer renderer(Shape::Capsule, c.size, kRed);
        EXPECT_EQ(MeshKeyFor(renderer).detail, c.detail) << c.size.y;
    }
}

TEST(CameraViewTest, ShowsTheLeftHandedFrameAsTheGameDoes) {
    World world;
    SceneObject& object = world.CreateObject("camera");
    Camera& camera = object.AddComponent<Camera>();
    const Vec2 screen{540.0f, 1170.0f};
    // Looking along +Z with +Y up: +X is right, +Y is up.
    const CameraView ahead = CameraView::Of(camera, screen);
    // The middle of the screen is (270, 585), half of each side; screen y grows upward.
    EXPECT_GT(ahead.WorldToScreen({1.0f, 0.0f, 10.0f})->x, 270.0f);
    EXPECT_GT(ahead.WorldToScreen({0.0f, 1.0f, 10.0f})->y, 585.0f);
    // A point behind the camera has no place on the screen, so the result is empty and must be
    // tested before use.
    EXPECT_FALSE(ahead.WorldToScreen({0.0f, 0.0f, -10.0f}).has_value());
    // Turned about two axes, (90, 180, 0) = Ry(180) Rx(90): looking straight down, and the
    // turn about y puts -Z at the top of the screen and +X on its left.
    object.SetEulerAngles({90.0f, 180.0f, 0.0f});
    const CameraView down = CameraView::Of(camera, screen);
    EXPECT_NEAR(down.forward.y, -1.0f, 1e-5f);
    // Raised by 10, the camera has the origin straight below it, so the origin's screen point
    // serves as the centre for the two comparisons.
    object.SetPosition({0.0f, 10.0f, 0.0f});
    const CameraView above = CameraView::Of(camera, screen);
    const Vec2 centre = *above.WorldToScreen({0.0f, 0.0f, 0.0f});
    EXPECT_LT(above.WorldToScreen({1.0f, 0.0f, 0.0f})->x, centre.x);
    EXPECT_GT(above.WorldToScreen({0.0f, 0.0f, -1.0f})->y, centre.y);
}

TEST(DrawListTest, BatchesStayFlatWhateverTheNumberOfCopies) {
    // Each call builds a world of its own, so the two counts differ only by the number of copies.
    const auto batchesFor = [](int copies, std::size_t& instances) {
        World world;
        GraphicsScene::Install(world);
        BuildField(world);
        const auto soldier = MakeSoldierTemplate();
        AddCopies(world, *soldier, copies);
        DrawList list;
        list.Build(world, {540.0f, 1170.0f});
        instances = list.InstanceCount();
        EXPECT_EQ(list.Shadows().size(), static_cast<std::size_t>(copies));
        std::size_t batches = 0;
        for (const MeshBatch& batch : list.Opaque()) {
            // Batches without instances are left out of the count, as they draw nothing.
            batches += batch.instances.empty() ? 0 : 1;
        }
        return batches;
    };
    std::size_t few = 0;
    std::size_t many = 0;
    EXPECT_EQ(batchesFor(10, few), batchesFor(1000, many));
    // The field's own instances cancel out: 990 more soldiers of 8 parts each make 7920 more
    // instances, in the same number of batches.
    EXPECT_EQ(many - few, 990u * 8u);
}

TEST(DrawListTest, FollowsLivenessAndEachRenderersLook) {
    World world;
    GraphicsScene::Install(world);
    world.CreateObject("camera").AddComponent<Camera>();
    SceneObject& a = world.CreateObject("a");
    a.AddComponent<MeshRenderer>(Shape::Box, Vec3{1.0f}, kRed);
    SceneObject& b = world.CreateObject("b");
    b.AddComponent<MeshRenderer>(Shape::Box, Vec3{1.0f}, kRed);
    b.GetComponent<MeshRenderer>()->SetColor(kBlue);
    // One list is built three times, so Build must drop what the previous call gathered.
    DrawList list;
    list.Build(world, {100.0f, 100.0f});
    ASSERT_EQ(list.Opaque().size(), 1u);
    // Alpha decides the list: kRed with 1 is opaque, kBlue with 0.5 is transparent, although both
    // boxes share one shape.
    ASSERT_EQ(list.Transparent().size(), 1u);
    EXPECT_EQ(list.Opaque()[0].instances.at(0).color, kRed);
    EXPECT_EQ(list.Transparent()[0].instances.at(0).color, kBlue);
    a.SetActive(false);
    b.GetComponent<MeshRenderer>()->SetColor({0.0f, 0.0f, 1.0f, 0.0f});  // fully faded
    list.Build(world, {100.0f, 100.0f});
    // One box is inactive and the other has alpha 0; neither leaves an instance behind.
    EXPECT_EQ(list.InstanceCount(), 0u);
    a.SetActive(true);
    // No world step follows, so a destroyed object must be gone from the very next Build.
    world.Destroy(b);
    list.Build(world, {100.0f, 100.0f});
    EXPECT_EQ(list.InstanceCount(), 1u);
}

TEST(BlobShadowTest, ShrinksAndFadesAsItsObjectRises) {
    const BlobShadow shadow(0.6f);
    EXPECT_FLOAT_EQ(shadow.RadiusAt(0.0f), 0.6f);
    // A height below 0 counts as 0, so an object that sinks under the ground does not get a shadow
    // darker than `opacity`.
    EXPECT_FLOAT_EQ(shadow.OpacityAt(-1.0f), shadow.opacity);
    EXPECT_LT(shadow.RadiusAt(2.0f), shadow.RadiusAt(1.0f));
    EXPECT_LT(shadow.OpacityAt(2.0f), shadow.OpacityAt(1.0f));
    EXPECT_FLOAT_EQ(shadow.OpacityAt(BlobShadow::kFadeHeight), 0.0f);
}

TEST(ScreenCaptureTest, BareNamesGoToTheDefaultFolder) {
    ScreenCapture capture;
    EXPECT_EQ(capture.Request("a.png"), "a.png");
    capture.SetDefaultFolder("shots");
    EXPECT_EQ(capture.Request("b.png"), "shots/b.png");
    // A folder that already ends in a slash must not get a second one.
    capture.SetDefaultFolder("shots/");
    EXPECT_EQ(capture.Request("c.png"), "shots/c.png");
    // A name with a folder part of its own ignores the default folder.
    EXPECT_EQ(capture.Request("mine/d.png"), "mine/d.png");
    EXPECT_EQ(capture.TakeRequests(),
              (std::vector<std::string>{"a.png", "shots/b.png", "shots/c.png", "mine/d.png"}));
    EXPECT_FALSE(capture.HasRequests());
    // The time is local, so only the pattern can be checked, not the digits.
    EXPECT_TRUE(
        std::regex_match(ScreenCapture::TimestampName({540.0f, 1170.0f}, 1766624523456),
                         std::regex(R"(540x1170_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.\d{3}\.png)")));
}

}  // namespace
}  // namespace kd::test
