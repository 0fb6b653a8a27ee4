// The hero's combo on the shipped combo points: the dash through the points in order, what it
// cuts down, its end, and the button and second press while it runs.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "abilities/ComboRefsManager.h"
#include "abilities/RefController.h"
#include "enemies/EnemyTrollController.h"
#include "platform/physics/Collider.h"
#include "tests/abilities/AbilityWorld.h"

namespace kd::test {
namespace {

constexpr double kPerPoint = 0.15;

// The hero's second trigger volume: the one the combo switches on.
const Collider& ComboVolume(const SceneObject& hero) {
    int triggers = 0;
    for (const auto& component : hero.Components()) {
        const auto* collider = dynamic_cast<const Collider*>(component.get());
        if (collider != nullptr && collider->isTrigger && ++triggers == 2) {
            return *collider;
        }
    }
    ADD_FAILURE() << "the hero has no combo volume";
    return *hero.GetComponent<Collider>();
}

struct ComboRun {
    AbilityWorld w;
    SceneObject& trail = w.Named("Hero Trail 2");
    SceneObject& button = w.Named("Combo Button");
    const Collider& volume = ComboVolume(w.Hero());

    void Press() {
        w.Abilities().ComboOpen();
        w.Abilities().ComboAttack();
    }
    bool Running() const { return trail.IsLive() && volume.IsEnabled(); }
};

TEST(Combo, DashesThroughTheFivePointsInOrderCutsDownWhatItMeetsAndEndsAfterThreeQuarters) {
    ComboRun run;
    AbilityWorld& w = run.w;
    const ComboRefsManager& refs = *w.Named("Combo Refs").GetComponent<ComboRefsManager>();
    ASSERT_EQ(refs.Refs.size(), 5u);
    std::vector<Vec3> points;
    for (const ObjectRef& point : refs.Refs) {
        points.push_back(point->Position());
    }
    SceneObject& soldier = w.Enemy("Enemy0", points[2]);
    EXPECT_FALSE(run.Running());

    w.StartTrace();
    run.Press();
    EXPECT_FALSE(run.button.IsLive());
    const double start = w.world.Time();
    for (std::size_t i = 0; i < points.size(); ++i) {
        w.Seconds(start + kPerPoint * static_cast<double>(i) + 0.12 - w.world.Time());
        const Vec3 hero = w.Hero().Position();
        EXPECT_LT(glm::distance(Vec2(hero.x, hero.z), Vec2(points[i].x, points[i].z)), 0.1f)
            << "point " << i;
        EXPECT_TRUE(run.Running()) << "point " << i;
    }
    EXPECT_FALSE(soldier.GetComponent<Collider>()->IsEnabled()) << "cut down on the way";
    w.Seconds(start + 0.75 + kFrame - w.world.Time());
    EXPECT_FALSE(run.Running());
    EXPECT_FALSE(run.button.IsLive());
    // The points face a new heading: a whole number of degrees about world up.
    const Quat turn = w.Named("Combo Refs").Rotation();
    const float degrees = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(turn.w))));
    EXPECT_NEAR(glm::length(Vec3(turn.x, 0.0f, turn.z)), 0.0f, 1e-5f);
    EXPECT_NEAR(degrees, std::round(degrees), 1e-2f);

    const std::vector<nlohmann::json> traced = w.Traced("ability");
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_EQ(traced[1]["state"], "used");
    EXPECT_EQ(traced[2]["state"], "ended");
    EXPECT_NEAR(traced[2]["scaled"].get<double>() - traced[1]["scaled"].get<double>(), 0.75,
                2 * kFrame);
}

TEST(Combo, ARewardPickedUpDuringTheComboKeepsItsButtonShownAfterTheEnd) {
    ComboRun run;
    run.Press();
    run.w.Seconds(0.3);
    run.w.Abilities().ComboOpen();
    run.w.Seconds(0.6);
    EXPECT_FALSE(run.Running());
    EXPECT_TRUE(run.button.IsLive());
}

TEST(Combo, ASecondComboPressedWhileOneRunsRunsWhole) {
    ComboRun run;
    run.Press();
    run.w.Seconds(0.45);
    run.Press();
    run.w.Seconds(0.45);
    EXPECT_TRUE(run.Running()) << "the first combo's end left the second running";
    run.w.Seconds(0.3 + 2 * kFrame);
    EXPECT_FALSE(run.Running());
    EXPECT_FALSE(run.button.IsLive());
}

// The hero's ordinary and combo volumes meeting two trolls in one step: one hit each, one streak
// step and one green pulse each, however the step's events interleave.
TEST(Combo, TheHerosTwoVolumesMeetingEnemiesInOneStepHitEachOnce) {
    ComboRun run;
    AbilityWorld& w = run.w;
    std::vector<EnemyTrollController*> trolls;
    for (const float x : {5.0f, 5.6f}) {
        auto& troll = *w.Enemy("Enemy2", {x, 0.0f, -8.0f}).GetComponent<EnemyTrollController>();
        troll._speed = 0.0f;
        troll.Object().SetActive(false);
        troll.Object().SetActive(true);
        trolls.push_back(&troll);
    }
    const int health = trolls[0]->healt;
    const_cast<Collider&>(run.volume).SetEnabled(true);
    w.Seconds(2 * kFrame);
    w.StartTrace();
    w.PutHero({5.3f, 0.0f, -8.0f});
    w.Seconds(2 * kFrame);
    for (const EnemyTrollController* troll : trolls) {
        EXPECT_EQ(troll->healt, health - 1);
    }
    EXPECT_EQ(HeroMovementController::instance->_killStreak, 2);
    EXPECT_EQ(w.Traced("scaling").size(), 2u);
}

// A point latches on to the first enemy it meets and then meets nothing more; a free point that
// touches the castle goes back to where it began.
TEST(ComboPoints, LatchOnTheFirstEnemyAndAFreeOneTouchingTheCastleGoesBack) {
    AbilityWorld w;
    w.Named("Combo Refs").GetComponent<ComboRefsManager>()->ComboEnable();
    w.Seconds(2 * kFrame);
    RefController& latching = *w.Named("Ref 1").GetComponent<RefController>();
    const Vec3 at = latching.Object().Position();
    const SceneObject& soldier = w.Enemy("Enemy0", at);
    w.Seconds(3 * kFrame);
    w.Enemy("Enemy1", at);
    w.Seconds(3 * kFrame);
    EXPECT_TRUE(latching.trigger);
    EXPECT_EQ(latching._currentTarget, ObjectRef(&soldier));
    EXPECT_FALSE(latching.Object().GetComponent<Collider>()->IsEnabled());

    RefController& free = *w.Named("Ref 2").GetComponent<RefController>();
    const Vec3 first = free.Object().LocalPosition();
    free.Object().SetPosition({0.0f, first.y, 0.5f});
    w.Seconds(3 * kFrame);
    EXPECT_EQ(free.Object().LocalPosition(), first);
    EXPECT_FALSE(free.trigger);
}

// The hero copies as many combo points as he has slots: fewer points are a data fault, reported
// when the scene loads with the file, the place and the bound.
TEST(ComboData, FewerPointsThanTheHerosSlotsAreReportedWhenTheSceneLoads) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / "keepdash-combo-points";
    fs::remove_all(data);
    fs::copy(KEEPDASH_DATA_DIR, data, fs::copy_options::recursive);
    const fs::path scene = data / "scenes" / "Main Scene.json";
    std::stringstream text;
    text << std::ifstream(scene).rdbuf();
    std::string json = text.str();
    const std::string first = R"("Combo Refs/Ref 1",)";
    const std::size_t at = json.find(first);
    ASSERT_NE(at, std::string::npos);
    json.erase(at, first.size());
    std::ofstream(scene) << json;

    DataErrors errors;
    EXPECT_EQ(GameSetup::Open(data.string(), errors), nullptr);
    EXPECT_NE(errors.Text().find("scenes/Main Scene.json: /objects/"), std::string::npos)
        << errors.Text();
    EXPECT_NE(errors.Text().find("/fields/comboRefsManager: has 4 entries; it needs at least 5"),
              std::string::npos)
        << errors.Text();
    fs::remove_all(data);
}

}  // namespace
}  // namespace kd::test
