// The HUD's guide on the shipped main scene: the goal line through a level's steps, the first
// hint, the shop's cards and note.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "castle/CastleManager.h"
#include "game/GameManager.h"
#include "game/GoalGuideController.h"
#include "hero/HeroMovementController.h"
#include "platform/Camera.h"
#include "platform/World.h"
#include "platform/graphics/CameraView.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "tests/support/TempFolder.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class GuideTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Made());
        DataErrors errors;
        setup_ = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
        ASSERT_NE(setup_, nullptr) << errors.Text();
        Start();
    }

    // A fresh run of level 0 from an empty store, stepped until its progress is loaded.
    void Start() {
        world_ = std::make_unique<World>();
        store_ = std::make_unique<PreferenceStore>(
            (folder_.Path() / ("prefs" + std::to_string(++runs_) + ".sqlite3")).string());
        world_->SetScreenSize({540.0f, 1170.0f});
        setup_->Prepare(*world_, *store_, 1);
        world_->LoadScene(0);
        while (!(GameManager::instance && GameManager::instance->ProgressLoaded())) {
            world_->Step(kFrame);
        }
        world_->Step(kFrame);
        game_ = GameManager::instance.Get();
        guide_ = world_->FindComponent<GoalGuideController>();
        ASSERT_NE(guide_, nullptr);
    }
    void Step() { world_->Step(kFrame); }

    std::string Text(const char* name) const {
        const SceneObject* object = world_->Find(name);
        const Label* label = object != nullptr ? object->GetComponent<Label>() : nullptr;
        return label != nullptr ? label->text : "<no label " + std::string(name) + ">";
    }
    bool Live(const char* name) const {
        const SceneObject* object = world_->Find(name);
        return object != nullptr && object->IsLive();
    }
    // The caption of a card's plate (the plate sits under the card's buy button).
    std::string Plate(const char* card) const {
        const SceneObject* object = world_->Find(card);
        const SceneObject* plate = object != nullptr ? object->FindChild("Locked") : nullptr;
        const SceneObject* caption = plate != nullptr ? plate->FindChild("Caption") : nullptr;
        return caption != nullptr ? caption->GetComponent<Label>()->text : "<no plate>";
    }

    test::TempFolder folder_{"keepdash-guide"};
    int runs_ = 0;
    std::unique_ptr<GameSetup> setup_;
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<World> world_;
    GameManager* game_ = nullptr;
    const GoalGuideController* guide_ = nullptr;
};

using Step = GoalGuideController::Step;

// Level 0 from its start to its loss: each step of the way to a win says what comes next.
TEST_F(GuideTest, TheGoalLineTellsEachStepToTheEndOfTheLevel) {
    EXPECT_EQ(guide_->CurrentStep(), Step::Upgrade);
    EXPECT_EQ(Text("Goal Text"), "To win: upgrade SWORD to Lv.2 and CASTLE to Lv.2");
    EXPECT_TRUE(Live("Goal"));
    EXPECT_EQ(Plate("Sword Card"), "NEED MORE");

    // Enough for the sword and 20 over: the castle, bought after it, leaves less than 50.
    game_->money = game_->_currentPricesW + 20;
    game_->_hero->UpgradeWeapon();
    Step();
    EXPECT_EQ(Text("Goal Text"), "To win: upgrade CASTLE to Lv.2");
    EXPECT_EQ(Plate("Sword Card"), GoalGuideController::kAtLimit);
    EXPECT_EQ(Plate("Castle Card"), "NEED MORE");
    EXPECT_FALSE(world_->Find("Sword Price")->ActiveSelf()) << "nothing to pay at the limit";
    EXPECT_TRUE(world_->Find("Castle Price")->ActiveSelf());

    // Were the shop open now, it would say why it offers nothing.
    EXPECT_EQ(Text("Shop Note"),
              "Nothing to buy yet: the CASTLE costs $" + std::to_string(game_->_currentPricesC));

    game_->_castle->UpgradeCastle();
    Step();
    EXPECT_EQ(guide_->CurrentStep(), Step::Save);
    EXPECT_EQ(Text("Goal Text"), "To win: keep over $50, then touch a coin");

    game_->money = 51;
    Step();
    EXPECT_EQ(guide_->CurrentStep(), Step::TouchCoin);
    EXPECT_EQ(Text("Goal Text"), "Touch a coin to drop the mask!");

    game_->Finished();
    Step();
    EXPECT_EQ(guide_->CurrentStep(), Step::PickMask);
    EXPECT_EQ(Text("Goal Text"), "The mask fell: pick up the mask!");
    EXPECT_TRUE(Live("Mask Banner"));

    game_->Lost = true;
    Step();
    EXPECT_EQ(guide_->CurrentStep(), Step::Hidden);
    EXPECT_FALSE(Live("Goal"));
    EXPECT_FALSE(Live("Mask Banner"));
    EXPECT_FALSE(Live("Mask Marker"));
}

// The first hint stays until the first throw, and never shows over the win or lose screen.
TEST_F(GuideTest, TheFirstHintGoesWithTheFirstThrowAndNeverShowsOverTheEndScreens) {
    struct Case {
        const char* name;
        bool thrown;
        bool won;
        bool lost;
        bool hintShown;
    };
    const Case cases[] = {{"at the start", false, false, false, true},
                          {"after the first throw", true, false, false, false},
                          {"won before any throw", false, true, false, false},
                          {"lost before any throw", false, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        if (c.thrown) {
            const Vec2 middle{270.0f, 585.0f};
            world_->Input().Press(middle);
            Step();
            world_->Input().Release(middle + Vec2{0.0f, -200.0f});
            Step();
            ASSERT_EQ(game_->_hero->Throws(), 1);
        }
        game_->Win = c.won;
        game_->Lost = c.lost;
        Step();
        EXPECT_EQ(Live("Hint"), c.hintShown);
        EXPECT_EQ(Live("Next Level Screen") || Live("Lose Screen"), c.won || c.lost);
    }
}

// The scene's camera, where it follows the hero to (x × 0.8 across, his depth × 0.3 − 13 along),
// shows what a player needs on every portrait screen from 9:16 to 9:21, wherever in the field the
// hero stands (his sphere keeps him 0.5 inside): the castle whole, up to its flag, and both side
// fences along the castle's rows and on to the hero's row, all below the goal line. The fences'
// ends nearer than the hero may leave the bottom of the screen.
TEST_F(GuideTest, TheCastleAndBothSideFencesAreInViewWhereverTheHeroIs) {
    constexpr float kCastleHalf = 3.4f;  // the castle's widest walls
    constexpr float kFlagTop = 9.1f;
    constexpr float kFenceX = 9.65f;  // the side fences' outer faces, rails included
    constexpr float kFenceTop = 1.4f;
    Camera* camera = Camera::Main(*world_);
    ASSERT_NE(camera, nullptr);
    UiSystem* ui = world_->FindSystem<UiSystem>();
    ASSERT_NE(ui, nullptr);
    const Widget* goal = world_->Find("Goal")->GetComponent<Widget>();
    SceneObject& eye = camera->Object();
    const float height = eye.Position().y;
    for (const Vec2 screen : {Vec2{540.0f, 960.0f}, Vec2{540.0f, 1170.0f}, Vec2{540.0f, 1260.0f}}) {
        world_->SetScreenSize(screen);
        Vec2 goalMin;
        Vec2 goalMax;
        ASSERT_TRUE(ui->ScreenBounds(*world_, *goal, goalMin, goalMax));
        for (const float heroX : {-8.5f, 0.0f, 8.5f}) {
            for (const float heroZ : {-12.5f, -6.0f, 0.0f, 6.0f, 12.5f}) {
                std::vector<Vec3> shown;
                for (const float x : {-kCastleHalf, kCastleHalf}) {
                    for (const float z : {-kCastleHalf, kCastleHalf}) {
                        shown.push_back({x, 0.0f, z});
                        shown.push_back({x, kFlagTop, z});
                    }
                }
                const float fenceFrom = std::min(heroZ, -kCastleHalf);
                const float fenceTo = std::max(heroZ, kCastleHalf);
                for (int step = 0; step <= 8; ++step) {
                    const float z =
                        fenceFrom + (fenceTo - fenceFrom) * static_cast<float>(step) / 8.0f;
                    for (const float x : {-kFenceX, kFenceX}) {
                        shown.push_back({x, 0.0f, z});
                        shown.push_back({x, kFenceTop, z});
                    }
                }
                eye.SetPosition({heroX * 0.8f, height, heroZ * 0.3f - 13.0f});
                const CameraView view = CameraView::Of(*camera, screen);
                for (const Vec3 point : shown) {
                    const std::optional<Vec2> at = view.WorldToScreen(point);
                    ASSERT_TRUE(at.has_value());
                    EXPECT_TRUE(at->x > 0.0f && at->x < screen.x && at->y > 0.0f &&
                                at->y < goalMin.y)
                        << screen.y << " high, hero at " << heroX << ", " << heroZ << ": ("
                        << point.x << ", " << point.y << ", " << point.z << ") at " << at->x << ", "
                        << at->y << ", goal line from " << goalMin.y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kd
