// The hero's pickups: what his trigger volume does to rewards, coins, water and the dropped mask.

#include "abilities/AbilityManager.h"
#include "game/GameManager.h"
#include "gamebase/GameSounds.h"
#include "gamebase/Tags.h"
#include "hero/HeroMovementController.h"
#include "pickups/CoinManager.h"
#include "pickups/RewardManager.h"
#include "platform/Sound.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace kd {

namespace {
constexpr float kWaterPush = 100000.0f;
constexpr double kSplashSeconds = 2.0;
}  // namespace

// Chooses by tag, and an object with none of these four tags is ignored. Rewards and masks are
// switched off here once their effect has started.
void HeroMovementController::Pickup(SceneObject& pickup) {
    if (pickup.CompareTag(tags::kReward)) {
        TraceEvent("pickup").Field("kind", "reward").Field("position", pickup.Position());
        OpenAbility(pickup);
        pickup.SetActive(false);
    } else if (pickup.CompareTag(tags::kCoin)) {
        TraceEvent("pickup").Field("kind", "coin").Field("position", pickup.Position());
        GameManager& game = *GameManager::instance;
        // Either call is made before the coin starts its flight, and the coin is collected in both
        // cases.
        if (game.Finish) {
            game.Finished();
        } else {
            game.UpgradeButtonOpen();
        }
        if (auto* coin = pickup.GetComponent<CoinManager>()) {
            // The coin stays active, unlike the other pickups: it still has to fly to the counter,
            // pay, and return itself to the pool.
            coin->Move();
        }
    } else if (pickup.CompareTag(tags::kWater)) {
        SplashInWater();
    } else if (pickup.CompareTag(tags::kMask)) {
        TraceEvent("pickup").Field("kind", "mask").Field("position", pickup.Position());
        MaskUpgrade();
        SoundSystem::Play(*GetWorld(), sounds::kMaskPickup);
        pickup.SetActive(false);
    }
}

void HeroMovementController::OpenAbility(const SceneObject& reward) {
    const RewardManager* manager = reward.GetComponent<RewardManager>();
    AbilityManager* buttons = ability.Get();
    // Without reward data or ability buttons nothing opens, yet Pickup still removes the reward.
    if (manager == nullptr || buttons == nullptr) {
        return;
    }
    // A reward type that maps to no ability gives an empty optional and opens nothing.
    if (const std::optional<Ability> opened = AbilityOfReward(manager->rewardType)) {
        buttons->OpenFor(*opened);
    }
}

// Flung sideways in a random horizontal direction with a random strength.
void HeroMovementController::SplashInWater() {
    // A new entry gets its own full splash; the last entry's routine must not cut it short.
    StopRoutine(_closeSplash);
    // The id is kept so that the next entry can stop this routine. Entering at 0 s and again at
    // 1.5 s keeps the splash until 3.5 s; the first routine would have hidden it at 2 s.
    _closeSplash = StartRoutine(CloseSplash());
    Random& random = GetWorld()->Rng();
    // The x and z parts come from two separate samples, each between -1 and 1. Values of 0.5 and
    // -0.2 push with 50000 along x and -20000 along z, and the zero y keeps the push level.
    const float x = random.InsideUnitSphere().x;
    const float z = random.InsideUnitSphere().z;
    if (RigidBody* body = rb.Get()) {
        body->AddForce(Vec3{x, 0.0f, z} * kWaterPush);
    }
}

Routine HeroMovementController::CloseSplash() {
    SetActive(_waterSplash, true);
    co_await Wait(kSplashSeconds);
    SetActive(_waterSplash, false);
}

void HeroMovementController::OnTriggerLeave(Collider& other) {
    if (other.Object().CompareTag(tags::kWater)) {
        // The timed routine keeps running, and its own hiding later only repeats this one. If the
        // hero enters again before then, SplashInWater stops it first.
        SetActive(_waterSplash, false);
    }
}

}  // namespace kd
