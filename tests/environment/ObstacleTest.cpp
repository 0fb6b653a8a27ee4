// Water and dirt patches: the cycle from the delay (pop, 10 s shown, 20 s hidden), the headings
// of each appearance, the hero meeting a patch that comes back under him, and the load's check
// of the headings list.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/GameSetup.h"
#include "environment/ObstacleController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "tests/game/GameWorld.h"

namespace kd::test {
namespace {

// An obstacle at `at` whose patch (a trigger sphere tagged "Water", hidden as the data keeps
// it) sits `offset` off the pivot.
ObstacleController& Obstacle(World& world, std::vector<float> angles, float delay,
                             Vec3 at = Vec3{0.0f}, Vec3 offset = Vec3{0.0f}) {
    SceneObject& root = world.CreateObject("Obstacle");
    root.SetActive(false);
    root.SetPosition(at);
    SceneObject& patch = root.CreateChild("Patch");
    patch.SetTag("Water");
    patch.SetActive(false);
    patch.SetLocalPosition(offset);
    auto& volume = patch.AddComponent<SphereCollider>();
    volume.radius = 1.0f;
    volume.isTrigger = true;
    auto& obstacle = root.AddComponent<ObstacleController>();
    obstacle.angles = std::move(angles);
    obstacle._delay = delay;
    obstacle._obs = ObjectRef(&patch);
    obstacle.obstacleType = ObstacleController::ObstacleType::Water;
    root.SetActive(true);
    return obstacle;
}

// The moments at which the patch became live and stopped being live, until `until`.
struct Cycle {
    std::vector<double> shown;
    std::vector<double> hidden;
};

TEST(Obstacle, FirstShownAtItsDelayVisibleForTenPointTwoSecondsAndBackThirtyPointTwoLater) {
    GameWorld w;
    w.Start();
    ObstacleController& obstacle = Obstacle(w.world, {0.0f, 90.0f}, 5.0f);
    SceneObject& patch = *obstacle._obs.Get();
    w.Step(1);
    const double start = w.world.Time();  // the level's first frame
    Cycle cycle;
    bool live = false;
    std::vector<float> peak;  // the largest scale of each appearance's first 0.3 s
    while (w.world.Time() < start + 70.0) {
        w.Step(1);
        if (patch.IsLive() != live) {
            live = patch.IsLive();
            (live ? cycle.shown : cycle.hidden).push_back(w.world.Time() - start);
        }
        if (live && w.world.Time() - start - cycle.shown.back() < 0.3) {
            peak.resize(cycle.shown.size(), 0.0f);
            peak.back() = std::max(peak.back(), patch.LocalScale().x);
        }
    }
    constexpr double kFrameSlack = 0.021;  // a wait ends at the first frame past its time
    ASSERT_EQ(cycle.shown.size(), 3u);
    ASSERT_EQ(cycle.hidden.size(), 2u);
    EXPECT_NEAR(cycle.shown[0], 5.0, kFrameSlack);
    EXPECT_NEAR(cycle.hidden[0] - cycle.shown[0], 10.2, 2 * kFrameSlack);
    EXPECT_NEAR(cycle.shown[1], 35.2, 4 * kFrameSlack);
    EXPECT_NEAR(cycle.shown[2] - cycle.shown[1], 30.2, 4 * kFrameSlack);
    // The settling tween starts in the frame the swell ends and writes after it.
    EXPECT_NEAR(peak[0], 1.4f, 0.03f) << "swelled to 1.4 over 0.2 s";
    EXPECT_NEAR(peak[1], 1.4f, 0.03f) << "from nothing on the second appearance";
    EXPECT_FLOAT_EQ(patch.LocalScale().x, 1.0f) << "settled at 1 over 0.1 s";
    w.StepFor(10.0);
    EXPECT_FALSE(patch.IsLive());
    EXPECT_EQ(patch.LocalScale(), Vec3{0.0f}) << "shrunk to nothing while hidden";
}

TEST(Obstacle, ASingleHeadingIsAlwaysTakenWhileThePatchTurnsAnewEveryTime) {
    GameWorld w;
    w.Start();
    ObstacleController& obstacle =
        Obstacle(w.world, {135.0f}, 0.0f, Vec3{0.0f}, Vec3{4.0f, 0.0f, 0.0f});
    SceneObject& patch = *obstacle._obs.Get();
    std::set<float> patchHeadings;
    bool live = false;
    for (int frame = 0; frame < static_cast<int>(4 * 30.2 / kFrame); ++frame) {
        w.Step(1);
        if (patch.IsLive() && !live) {
            EXPECT_FLOAT_EQ(obstacle._currentAngles, 135.0f);
            EXPECT_NEAR(std::abs(glm::dot(obstacle.Object().Rotation(), AngleAxis(135.0f, kUp))),
                        1.0f, 1e-6f);
            const Vec3 forward = patch.Rotation() * kForward;
            patchHeadings.insert(std::round(glm::degrees(std::atan2(forward.x, forward.z))));
        }
        live = patch.IsLive();
    }
    EXPECT_EQ(patchHeadings.size(), 4u) << "a heading of its own at every appearance";
}

TEST(Obstacle, AHeroStandingWhereThePatchReappearsMeetsItWhenItIsShown) {
    GameWorld w;
    HeroMovementController& hero = w.AddHero();
    SceneObject& splash = hero.Object().CreateChild("Splash");
    splash.SetActive(false);
    hero._waterSplash = ObjectRef(&splash);
    w.Start();
    // He stands still: the push acts on a body that moves, and the point is the meeting.
    hero.Object().GetComponent<RigidBody>()->SetKinematic(true);
    Obstacle(w.world, {0.0f}, 1.0f, hero.Object().Position());
    w.StepFor(0.9);
    EXPECT_FALSE(splash.ActiveSelf());
    w.StepFor(0.2);
    EXPECT_TRUE(splash.ActiveSelf()) << "the first appearance splashes him";
    w.StepFor(12.0);
    ASSERT_FALSE(splash.ActiveSelf()) << "the splash is over while the patch is hidden";
    w.StepFor(31.4 - 13.1);
    EXPECT_TRUE(splash.ActiveSelf()) << "the patch came back under him";
}

TEST(Obstacle, AnEmptyListOfHeadingsIsReportedWhenTheSceneLoads) {
    ComponentRegistry registry;
    RegisterAllTypes(registry);
    DataFiles files;
    files["game.json"] = R"({"scenes": ["scenes/Main Scene.json"]})";
    files["scenes/Main Scene.json"] = R"({"objects": [{
        "name": "Pond",
        "components": [{"type": "ObstacleController", "fields": {"angles": [], "_obs": "Pond/Water", "_delay": 3, "obstacleType": 1}}],
        "children": [{"name": "Water", "tag": "Water", "active": false}]}]})";
    DataErrors errors;
    EXPECT_EQ(GameData::Load(registry, files, errors), nullptr);
    EXPECT_NE(errors.Text().find("scenes/Main Scene.json: /objects/0/components/0/fields/angles: "
                                 "must have at least one entry"),
              std::string::npos)
        << errors.Text();
}

}  // namespace
}  // namespace kd::test
