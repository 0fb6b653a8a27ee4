#include "pickups/RewardManager.h"

#include "gamebase/Launch.h"
#include "hero/HeroMovementController.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"
#include "platform/physics/Collider.h"

namespace kd {

namespace {
constexpr double kColliderDelay = 0.5;
constexpr float kVacuumSpeed = 50.0f;
constexpr float kSpinDegreesPerSecond = 100.0f;
constexpr int kTypes = 3;
}  // namespace

void RewardManager::VisitFields(FieldVisitor& v) {
    v("Rewards", Rewards).Required();
    v("rewardType", rewardType);
    v("toVacuum", toVacuum);
}

void RewardManager::CheckBounds(BoundsCheck& check) const {
    check.Expect(Rewards.size() == kTypes, "Rewards",
                 "must name three models: combo, vacuum and shock wave");
}

void RewardManager::OnFirstFrame() {
    if (rewardType >= 1 && rewardType <= kTypes &&
        static_cast<std::size_t>(rewardType) <= Rewards.size()) {
        _currentReward = Rewards[static_cast<std::size_t>(rewardType - 1)];
        SetActive(_currentReward, true);
    }
    StartRoutine(OpenCollider());
}

Routine RewardManager::OpenCollider() {
    co_await Wait(kColliderDelay);
    if (Collider* volume = Object().GetComponent<Collider>()) {
        volume->SetEnabled(true);
    }
}

void RewardManager::OnFrame() {
    const float dt = GetWorld()->DeltaTime();
    if (toVacuum) {
        if (const HeroMovementController* hero = HeroMovementController::instance.Get()) {
            Object().SetPosition(
                PullToward(Object().Position(), hero->Object().Position(), kVacuumSpeed * dt));
        }
    }
    if (SceneObject* model = _currentReward.Get()) {
        model->SetLocalRotation(model->LocalRotation() *
                                AngleAxis(kSpinDegreesPerSecond * dt, kUp));
    }
}

}  // namespace kd
