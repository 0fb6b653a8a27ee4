#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/pickups/PickupWorld.h"
#include "tests/support/CaseName.h"

namespace kd::test {
namespace {

constexpr Vec3 kDropAt{5.0f, 0.5f, 5.0f};
constexpr float kTimeSlack = 1e-4f;
// The hero, far enough that a pulled coin cannot reach him within its lifetime.
constexpr Vec3 kFarAway{2000.0f, 3.0f, 0.0f};

// Steps until `done` holds and returns the scaled time of that frame; -1 after `limit` seconds.
double TimeWhen(PickupWorld& w, const std::function<bool()>& done, double limit = 30.0) {
    const double end = w.world.Time() + limit;
    while (!done()) {
        if (w.world.Time() > end) {
            return -1.0;
        }
        w.Frames(1);
    }
    return w.world.Time();
}

// The turn of the coin's model over one frame, as an angle and an axis of its own frame.
struct Turn {
    float degrees;
    Vec3 axis;
};
Turn TurnOverOneFrame(PickupWorld& w, const SceneObject& model) {
    const Quat before = model.LocalRotation();
    w.Frames(1);
    Quat delta = glm::inverse(before) * model.LocalRotation();
    if (delta.w < 0.0f) {
        delta = -delta;
    }
    return {glm::degrees(glm::angle(delta)), glm::axis(delta)};
}

void ExpectTurn(const Turn& turn, float degreesPerSecond, Vec3 axis) {
    EXPECT_NEAR(turn.degrees, degreesPerSecond * kFrame, 0.01f);
    EXPECT_NEAR(glm::dot(turn.axis, axis), 1.0f, 1e-3f);
}

TEST(Coin, SpinsFastInTheAirSlowlyOnTheGroundAndFastAgainWhenCollected) {
    PickupWorld w;
    SceneObject& coin = w.DropCoin(kDropAt);
    const SceneObject& model = coin.Child(0);
    w.Frames(2);
    ExpectTurn(TurnOverOneFrame(w, model), 550.0f, {-1.0f, 0.0f, 0.0f});
    ASSERT_GT(TimeWhen(w, [&] { return PickupWorld::Coin(coin)._onGround; }), 0.0);
    ExpectTurn(TurnOverOneFrame(w, model), 150.0f, {0.0f, 0.0f, -1.0f});
    w.MoveHero(coin.Position());
    w.Frames(1);
    ExpectTurn(TurnOverOneFrame(w, model), 550.0f, {-1.0f, 0.0f, 0.0f});
}

struct LandingCase {
    const char* name;
    bool trigger;
};

class CoinLanding : public ::testing::TestWithParam<LandingCase> {};

// Thrown up by the drop, the coin comes down and stays: a trigger coin is held where the ground
// met it, a solid one rests on the ground by physics.
TEST_P(CoinLanding, ThrownUpItFallsAndStaysOnTheGround) {
    PickupWorld w({.coinIsTrigger = GetParam().trigger});
    SceneObject& coin = w.DropCoin(kDropAt);
    RigidBody& body = *coin.GetComponent<RigidBody>();
    w.Frames(1);
    EXPECT_GT(body.Velocity().y, 11.5f) << "600 over one step of 0.02 s on a mass of 1";
    EXPECT_LE(body.Velocity().y, 12.0f);
    ASSERT_GT(TimeWhen(w, [&] { return PickupWorld::Coin(coin)._onGround; }), 0.0);
    EXPECT_EQ(body.IsKinematic(), GetParam().trigger);
    const Quat rotation = coin.Rotation();
    EXPECT_NEAR(std::abs(glm::dot(rotation, IdentityRotation())), 1.0f, 1e-5f);
    if (GetParam().trigger) {
        const Vec3 landed = coin.Position();
        w.Frames(50);
        EXPECT_EQ(coin.Position(), landed);
    } else {
        w.Frames(100);  // the solver lifts a sphere that sank in at the impact out of the ground
        EXPECT_NEAR(coin.Position().y, 0.3f, 0.01f);
        EXPECT_NEAR(glm::length(body.Velocity()), 0.0f, 0.01f);
    }
    EXPECT_TRUE(coin.IsLive());
}

INSTANTIATE_TEST_SUITE_P(Coins, CoinLanding,
                         ::testing::Values(LandingCase{"trigger", true},
                                           LandingCase{"solid", false}),
                         CaseName<LandingCase>);

TEST(Coin, CannotBeTakenInItsFirstHalfSecondButThenByAHeroStillTouchingIt) {
    PickupWorld w;
    const double dropped = w.world.Time();
    SceneObject& coin = w.DropCoin(kDropAt);
    // The hero keeps to the coin through its jump and its whole flight to the counter.
    const double paid = TimeWhen(w, [&] {
        w.MoveHero(coin.Position());
        return w.Money() != 0;
    });
    EXPECT_GE(paid - dropped, 0.5 + 0.4);
    EXPECT_LE(paid - dropped, 0.5 + 0.4 + 3 * kFrame + kTimeSlack);
    w.RunUntil(paid + 2.0);
    EXPECT_EQ(w.Money(), CoinManager::kValue);
    EXPECT_FALSE(coin.IsLive());
}

// One touch, one collection: two volumes of the hero meeting it in one step, touches during
// its flight and a second call all leave one payment of 10 and one return to the pool.
TEST(Coin, PaysTenOnceAtPointFourSecondsAndIsBackInThePoolAtPointSix) {
    PickupWorld w;
    SceneObject& coin = w.LandedCoin(kDropAt);
    auto& second = w.heroObject().AddComponent<SphereCollider>();
    second.isTrigger = true;
    second.radius = 1.0f;
    w.MoveHero(coin.Position());
    w.Frames(1);
    const double touched = w.world.Time();
    PickupWorld::Coin(coin).Move();
    const double paid = TimeWhen(w, [&] {
        w.MoveHero(coin.Position());
        return w.Money() != 0;
    });
    EXPECT_NEAR(paid - touched, 0.4, kFrame + kTimeSlack);
    EXPECT_TRUE(coin.IsLive());
    const double returned = TimeWhen(w, [&] { return !coin.IsLive(); });
    EXPECT_NEAR(returned - touched, 0.6, kFrame + kTimeSlack);
    w.RunUntil(returned + 2.0);
    EXPECT_EQ(w.Money(), CoinManager::kValue);
    EXPECT_FALSE(w.Logged("given back to its pool twice"));
}

// A quit or the next level saves at once; a coin already touched is the player's, though its 10
// arrive only at the counter.
TEST(Coin, ASaveDuringItsFlightStoresItsTenAndItsArrivalDoesNotCountTwice) {
    PickupWorld w;
    SceneObject& coin = w.LandedCoin(kDropAt);
    PickupWorld::Coin(coin).Move();
    w.Frames(2);
    GameManager::instance->Save();
    EXPECT_EQ(w.Money(), 0);
    EXPECT_EQ(w.store.GetInt("money"), CoinManager::kValue);
    w.RunUntil(w.world.Time() + 1.0);
    GameManager::instance->Save();
    EXPECT_EQ(w.Money(), CoinManager::kValue);
    EXPECT_EQ(w.store.GetInt("money"), CoinManager::kValue);
}

TEST(Coin, NeverCollectedItIsBackInThePoolTwentySecondsAfterItsDropEvenWhilePulled) {
    PickupWorld w;
    w.MoveHero(kFarAway);
    const double dropped = w.world.Time();
    SceneObject& coin = w.DropCoin(kDropAt);
    w.RunUntil(dropped + 1.0);
    PickupWorld::Coin(coin).toVacuum = true;
    const double returned = TimeWhen(w, [&] { return !coin.IsLive(); });
    EXPECT_NEAR(returned - dropped, 20.0, kFrame + kTimeSlack);
    EXPECT_EQ(w.Money(), 0);
}

struct LateTouchCase {
    const char* name;
    double touchAfterDrop;  // the lifetime of 20 s runs out during the flight that follows
};

class CoinLateTouch : public ::testing::TestWithParam<LateTouchCase> {};

// The lifetime must not cancel a collection under way, before or after the payment is due.
TEST_P(CoinLateTouch, ACollectionUnderWayPaysWhenTheLifetimeRunsOut) {
    PickupWorld w;
    const double dropped = w.world.Time();
    SceneObject& coin = w.DropCoin(kDropAt);
    w.RunUntil(dropped + GetParam().touchAfterDrop);
    w.MoveHero(coin.Position());
    w.Frames(1);
    const double touched = w.world.Time();
    const double returned = TimeWhen(w, [&] { return !coin.IsLive(); });
    EXPECT_EQ(w.Money(), CoinManager::kValue);
    EXPECT_NEAR(returned - touched, 0.6, kFrame + kTimeSlack);
}

INSTANTIATE_TEST_SUITE_P(Coins, CoinLateTouch,
                         ::testing::Values(LateTouchCase{"before_the_payment", 19.7},
                                           LateTouchCase{"after_the_payment", 19.9}),
                         CaseName<LateTouchCase>);

TEST(Coin, PulledItMovesToTheHeroAtFiftyUnitsPerSecondWhateverTheDistanceUntilCollected) {
    PickupWorld w;
    SceneObject& coin = w.LandedCoin(kDropAt);
    w.MoveHero(kDropAt + Vec3{0.0f, 2.5f, 30.0f});
    w.Frames(1);
    PickupWorld::Coin(coin).toVacuum = true;
    int pulls = 0;
    while (PickupWorld::Coin(coin).toVacuum && pulls < 100) {
        const Vec3 from = coin.Position();
        const Vec3 toHero = glm::normalize(w.heroObject().Position() - from);
        w.Frames(1);
        if (PickupWorld::Coin(coin).toVacuum) {
            const Vec3 step = coin.Position() - from;
            ASSERT_NEAR(glm::length(step), 50.0f * kFrame, 1e-3f) << "pull " << pulls;
            ASSERT_NEAR(glm::dot(glm::normalize(step), toHero), 1.0f, 1e-4f);
            ++pulls;
        }
    }
    EXPECT_GE(pulls, 29) << "a distance of 30 takes 30 pulls of 1 unit";
    EXPECT_GT(TimeWhen(
                  w, [&] { return w.Money() != 0; }, 1.0),
              0.0);
}

struct ReuseCase {
    const char* name;
    bool collected;  // else its lifetime ran out
};

class CoinReuse : public ::testing::TestWithParam<ReuseCase> {};

// A coin that lay on the ground, pulled by the vacuum, comes back from the pool as a fresh one.
TEST_P(CoinReuse, HandedOutAgainItStartsFresh) {
    PickupWorld w;
    if (!GetParam().collected) {
        w.MoveHero(kFarAway);
    }
    SceneObject& coin = w.LandedCoin(kDropAt);
    CoinManager& manager = PickupWorld::Coin(coin);
    manager.toVacuum = true;
    ASSERT_TRUE(coin.GetComponent<RigidBody>()->IsKinematic());
    if (GetParam().collected) {
        w.MoveHero(coin.Position());
    }
    ASSERT_GT(TimeWhen(w, [&] { return !coin.IsLive(); }), 0.0);

    ASSERT_EQ(&w.DropCoin(kDropAt), &coin);
    const RigidBody& body = *coin.GetComponent<RigidBody>();
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_EQ(body.Velocity(), (Vec3{0.0f, 12.0f, 0.0f})) << "at rest, then the hop alone";
    EXPECT_FALSE(manager._onGround);
    EXPECT_FALSE(manager.toVacuum);
    EXPECT_FALSE(coin.GetComponent<Collider>()->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Coins, CoinReuse,
                         ::testing::Values(ReuseCase{"after_collection", true},
                                           ReuseCase{"after_its_lifetime", false}),
                         CaseName<ReuseCase>);

}  // namespace
}  // namespace kd::test
