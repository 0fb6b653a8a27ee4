/*
 * Turns a reward type into one visible, spinning model and, while the vacuum flag is set, moves
 * the whole object toward the hero. The first-frame step picks the model and starts the routine
 * that switches the collider on. The per-frame step spins whatever model was picked, so an unknown
 * type spins nothing but can still be pulled.
 */
#include "pickups/RewardManager.h"

#include "gamebase/Ability.h"
#include "gamebase/HeroPlace.h"
#include "gamebase/Launch.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"
#include "platform/physics/Collider.h"

namespace kd {

namespace {
constexpr double kColliderDelay = 0.5;
constexpr float kVacuumSpeed = 50.0f;
constexpr float kSpinDegreesPerSecond = 100.0f;
}  // namespace

void RewardManager::VisitFields(FieldVisitor& v) {
    v("Rewards", Rewards).Required();
    v("rewardType", rewardType);
    v("toVacuum", toVacuum);
}

void RewardManager::CheckBounds(BoundsCheck& check) const {
    check.Expect(Rewards.size() == kAbilities.size(), "Rewards",
                 "must name three models: combo, vacuum and shock wave");
}

void RewardManager::OnFirstFrame() {
    if (const std::optional<Ability> shown = AbilityOfReward(rewardType)) {
        const auto model = static_cast<std::size_t>(*shown);  // the models follow the abilities
        if (model < Rewards.size()) {
            _currentReward = Rewards[model];
            SetActive(_currentReward, true);
        }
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
        if (const SceneObject* hero = HeroPlace::hero.Get()) {
            // The step scales with frame time: at 60 frames a second it is 50 / 60, about 0.83
            // units.
            Object().SetPosition(
                PullToward(Object().Position(), hero->Position(), kVacuumSpeed * dt));
        }
    }
    if (SceneObject* model = _currentReward.Get()) {
        // Multiplying on the right applies the turn in the model's own frame, so a tilted model
        // keeps its tilt.
        model->SetLocalRotation(model->LocalRotation() *
                                AngleAxis(kSpinDegreesPerSecond * dt, kUp));
    }
}

}  // namespace kd
