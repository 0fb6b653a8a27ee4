// The coin and the mask as the game's data makes them: on the main scene's ground, met by its
// hero. The layers and masks of the data decide which pairs meet, so the classes alone do not
// show that a coin lands and is collected in the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "enemies/MaskController.h"
#include "game/GameManager.h"
#include "hero/HeroMovementController.h"
#include "pickups/CoinManager.h"
#include "pickups/RewardManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferenceStore.h"
#include "spawning/SpawnManager.h"
#include "tests/support/CaseName.h"

namespace kd::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class PickupDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogToStderr(false);
        DataErrors errors;
        setup_ = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
        ASSERT_NE(setup_, nullptr) << errors.Text();
        world_.Rng().Seed(11);
        setup_->Prepare(world_, store_, 1);
        const GameData& data = setup_->Data();
        int main = -1;
        for (int i = 0; i < data.SceneCount(); ++i) {
            main = data.SceneName(i) == "Main Scene" ? i : main;
        }
        ASSERT_GE(main, 0);
        world_.LoadScene(main);
        Seconds(0.1);
    }
    void TearDown() override {
        world_.UnloadScene();
        SetLogToStderr(true);
    }

    void Seconds(double seconds) {
        const double end = world_.Time() + seconds;
        while (world_.Time() < end) {
            world_.Step(kFrame);
        }
    }
    // Steps until `done` holds, for at most `limit` seconds; false if it never did.
    template <class Done>
    bool Until(Done done, double limit) {
        const double end = world_.Time() + limit;
        while (!done() && world_.Time() < end) {
            world_.Step(kFrame);
        }
        return done();
    }
    std::vector<SceneObject*> Tagged(const char* tag) const {
        std::vector<SceneObject*> found;
        world_.FindWithTag(tag, found);
        return found;
    }
    // The hero put down at `at`, at rest, where the touch happens at the next physics step.
    void PutHero(Vec3 at) {
        SceneObject& hero = HeroMovementController::instance->Object();
        hero.SetPosition({at.x, hero.Position().y, at.z});
        hero.GetComponent<RigidBody>()->SetVelocity(Vec3{0.0f});
    }

    std::unique_ptr<GameSetup> setup_;
    PreferenceStore store_{""};
    World world_;
};

TEST_F(PickupDataTest, ADroppedCoinLandsSpinningAndTheHeroCollectsItForTen) {
    const std::vector<SceneObject*> before = Tagged("Coin");
    SpawnManager::instance->AddCoin({6.0f, 1.0f, 6.0f}, nullptr);
    std::vector<SceneObject*> after = Tagged("Coin");
    std::erase_if(after, [&](SceneObject* c) { return std::ranges::count(before, c) != 0; });
    ASSERT_EQ(after.size(), 1u);
    SceneObject& coin = *after.front();
    ASSERT_NE(coin.GetComponent<CoinManager>(), nullptr);
    const CoinManager& manager = *coin.GetComponent<CoinManager>();
    ASSERT_TRUE(Until([&] { return manager._onGround; }, 5.0)) << "the coin never met the ground";
    const Vec3 landed = coin.Position();
    Seconds(0.5);
    EXPECT_EQ(coin.Position(), landed);

    const int money = GameManager::instance->money;
    PutHero(landed);
    ASSERT_TRUE(Until([&] { return !coin.IsLive(); }, 2.0)) << "the hero never collected it";
    EXPECT_EQ(GameManager::instance->money, money + CoinManager::kValue);
}

// A drop that comes to rest where the hero cannot go (beyond the fence, on it, on the castle)
// is moved in to the nearest place within his reach, where he collects it.
TEST_F(PickupDataTest, DropsRestingOutOfTheHerosReachAreMovedWithinIt) {
    struct Case {
        const char* name;
        const char* templateName;  // null: a coin from the spawn manager
        Vec3 dropAt;
    };
    const Case cases[] = {{"a coin beyond the east fence", nullptr, {11.0f, 1.0f, 4.0f}},
                          {"a coin on the fence", nullptr, {9.3f, 2.5f, 2.0f}},
                          {"a coin on the castle", nullptr, {1.0f, 6.0f, 1.0f}},
                          {"a reward beyond the north fence", "Reward", {2.0f, 1.0f, 15.0f}},
                          {"a mask beyond the west fence", "Mask", {-11.0f, 1.0f, -3.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* drop = nullptr;
        if (c.templateName == nullptr) {
            const std::vector<SceneObject*> before = Tagged("Coin");
            SpawnManager::instance->AddCoin(c.dropAt, nullptr);
            std::vector<SceneObject*> after = Tagged("Coin");
            std::erase_if(after,
                          [&](SceneObject* o) { return std::ranges::count(before, o) != 0; });
            ASSERT_EQ(after.size(), 1u);
            drop = after.front();
        } else {
            const SceneObject* stored = setup_->Data().Template(c.templateName);
            ASSERT_NE(stored, nullptr);
            drop = &world_.Instantiate(*stored, c.dropAt, IdentityRotation());
            if (auto* reward = drop->GetComponent<RewardManager>()) {
                reward->rewardType = 1;
            }
        }
        Seconds(5.0);
        ASSERT_TRUE(drop->IsLive());
        const Vec3 at = drop->Position();
        EXPECT_LE(std::abs(at.x), 8.4f + 1e-3f) << at.x;
        EXPECT_LE(std::abs(at.z), 12.4f + 1e-3f) << at.z;
        EXPECT_LT(at.y, 1.0f);
        EXPECT_FALSE(std::abs(at.x) < 3.2f && std::abs(at.z) < 3.2f) << "on the castle";
        const Vec3 still = at;
        Seconds(1.0);
        EXPECT_EQ(drop->Position(), still) << "it lies where it was moved";
        PutHero(at);
        EXPECT_TRUE(Until([&] { return !drop->IsLive(); }, 2.0)) << "the hero never took it";
    }
}

// The mask is thrown from inside the castle's body; a streak's slow motion, with its shorter
// physics step, must not leave it there, out of the hero's reach: neither one already running
// nor one that a hit in the same step as the coin's touch begins.
struct MaskDropCase {
    const char* name;
    float timeScaleBefore;
    float timeScaleAfter;
};

class MaskDropTest : public PickupDataTest, public ::testing::WithParamInterface<MaskDropCase> {
protected:
    void SlowTo(float timeScale) {
        world_.SetTimeScale(timeScale);
        world_.SetPhysicsStep(0.02f * timeScale);
    }
};

TEST_P(MaskDropTest, TheDroppedMaskLandsOnTheFieldAndTheHeroPutsItOnAndWins) {
    SlowTo(GetParam().timeScaleBefore);
    Seconds(0.1);
    GameManager::instance->Finished();
    SlowTo(GetParam().timeScaleAfter);
    const std::vector<SceneObject*> masks = Tagged("Mask");
    ASSERT_EQ(masks.size(), 1u);
    SceneObject& mask = *masks.front();
    ASSERT_NE(mask.GetComponent<MaskController>(), nullptr);
    const auto& controller = *mask.GetComponent<MaskController>();
    ASSERT_TRUE(Until([&] { return controller._onGround; }, 5.0)) << "the mask never landed";
    const Vec3 landed = mask.Position();
    EXPECT_LT(landed.y, 1.0f) << "the mask came to rest above the field";
    EXPECT_GT(std::max(std::abs(landed.x), std::abs(landed.z)), 3.2f)
        << "the mask landed within the castle's body, 6.4 across";
    SlowTo(1.0f);
    PutHero(mask.Position());
    ASSERT_TRUE(Until([&] { return !mask.IsLive(); }, 1.0)) << "the hero never picked it up";
    EXPECT_TRUE(HeroMovementController::instance->Masks[1]->ActiveSelf());
    EXPECT_TRUE(Until([&] { return GameManager::instance->Win; }, 2.5));
}

INSTANTIATE_TEST_SUITE_P(Pickups, MaskDropTest,
                         ::testing::Values(MaskDropCase{"normal_speed", 1.0f, 1.0f},
                                           MaskDropCase{"in_slow_motion", 0.2f, 0.2f},
                                           MaskDropCase{"as_slow_motion_begins", 1.0f, 0.2f}),
                         CaseName<MaskDropCase>);

}  // namespace
}  // namespace kd::test
