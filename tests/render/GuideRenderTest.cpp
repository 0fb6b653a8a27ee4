// The HUD's guide on the shipped main scene, as drawn: the dropped mask's marker at the screen's
// edge while the mask is out of sight, gone once the mask is in sight.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "game/GameManager.h"
#include "game/GoalGuideController.h"
#include "hero/HeroMovementController.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferenceStore.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TempFolder.h"

namespace kd::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The marker's panel and caption: a strong magenta, found nowhere else on the screen.
bool IsMarkerMagenta(Color c) {
    return c.x > 0.8f && c.y < 0.35f && c.z > 0.6f;
}

class GuideRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(folder_.Made());
        DataErrors errors;
        setup_ = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
        ASSERT_NE(setup_, nullptr) << errors.Text();
        store_ = std::make_unique<PreferenceStore>((folder_.Path() / "prefs.sqlite3").string());
        world_.SetScreenSize(kScreen);
        setup_->Prepare(world_, *store_, 1);
        world_.LoadScene(0);
        while (!(GameManager::instance && GameManager::instance->ProgressLoaded())) {
            world_.Step(kFrame);
        }
    }

    // Holds the hero at `at` for `seconds` (the camera follows him), and `held`, when given,
    // where it stood when the hold began; then draws.
    Image HoldHeroAndDraw(Vec3 at, double seconds, SceneObject* held = nullptr) {
        SceneObject& hero = HeroMovementController::instance->Object();
        const Vec3 heldAt = held != nullptr ? held->Position() : Vec3{0.0f};
        for (double t = 0.0; t < seconds; t += kFrame) {
            hero.SetPosition(at);
            if (held != nullptr) {
                held->SetPosition(heldAt);
            }
            world_.Step(kFrame);
        }
        renderer_->Draw(world_, kScreen);
        return renderer_->ReadPixels();
    }

    // Marker pixels in the band of columns [from, to).
    static int MagentaIn(const Image& image, int from, int to) {
        int count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = from; x < to; ++x) {
                count += IsMarkerMagenta(image.At(x, y)) ? 1 : 0;
            }
        }
        return count;
    }

    static constexpr Vec2 kScreen{180.0f, 380.0f};
    TempFolder folder_{"keepdash-guide"};
    std::unique_ptr<GameSetup> setup_;
    std::unique_ptr<PreferenceStore> store_;
};

TEST_F(GuideRenderTest, TheDroppedMaskIsMarkedAtTheScreensEdgeWhileItIsOutOfSight) {
    GameManager& game = *GameManager::instance;
    const GoalGuideController* guide = world_.FindComponent<GoalGuideController>();
    ASSERT_NE(guide, nullptr);

    // The whole field is in sight, so the mask, once fallen, is knocked far off it to the
    // right of the castle while the hero stands in the field's far left corner.
    const Vec3 farLeft{-7.5f, 0.776f, 10.0f};
    HoldHeroAndDraw(farLeft, 1.0);
    game.Finished();
    HoldHeroAndDraw(farLeft, 1.0);
    ASSERT_NE(guide->Mask(), nullptr);
    std::vector<SceneObject*> masks;
    world_.FindWithTag("Mask", masks);
    ASSERT_EQ(masks.size(), 1u);
    SceneObject& fallen = *masks.front();
    fallen.GetComponent<RigidBody>()->SetKinematic(true);
    fallen.SetPosition({40.0f, 0.3f, 0.0f});
    HoldHeroAndDraw(farLeft, 0.0, &fallen);
    const SceneObject* banner = world_.Find("Mask Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsLive()) << "the fall is announced";
    const Image away = HoldHeroAndDraw(farLeft, 2.5, &fallen);
    EXPECT_FALSE(banner->IsLive()) << "for a few seconds";
    ASSERT_NE(guide->Mask(), nullptr);
    EXPECT_EQ(guide->CurrentStep(), GoalGuideController::Step::PickMask);
    EXPECT_GT(guide->Mask()->Position().x, 2.0f) << "the mask lies right of the castle";

    const int width = static_cast<int>(kScreen.x);
    const int edge = width / 4;  // the quarter of the screen nearest its right edge
    EXPECT_GT(MagentaIn(away, width - edge, width), 300) << "the marker at the right edge";
    EXPECT_EQ(MagentaIn(away, 0, width - edge), 0) << "and nowhere else";

    // Beside the mask the marker goes: the mask itself is in sight.
    const Vec3 mask = guide->Mask()->Position();
    const Image near = HoldHeroAndDraw({mask.x - 2.5f, 0.776f, mask.z - 2.5f}, 4.0, &fallen);
    EXPECT_EQ(MagentaIn(near, 0, width), 0);
}

}  // namespace
}  // namespace kd::test
