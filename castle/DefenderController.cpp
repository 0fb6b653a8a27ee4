#include "castle/DefenderController.h"

#include "gamebase/Tags.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "spawning/SpawnManager.h"

namespace kd {

namespace {
constexpr float kFirstAim = 0.4f;
constexpr float kSecondAim = 0.1f;
}  // namespace

void DefenderController::VisitFields(FieldVisitor& v) {
    v("_arrow", _arrow).Required();
}

void DefenderController::OnTriggerEnter(Collider& other) {
    // Shooting sets fireActive in its first step, so one entry starts at most one cycle.
    for (std::string_view tag : {tags::kSoldier, tags::kArcher, tags::kTroll}) {
        if (other.Object().CompareTag(tag) && !fireActive) {
            _target = &other.Object();
            StartRoutine(Shooting());
        }
    }
}

Routine DefenderController::Shooting() {
    fireActive = true;
    co_await Wait(weapon_->toAim);
    Aim(kFirstAim);
    if (weapon_->showsProjectile) {
        _arrow->SetActive(true);
    }
    Ready();
    co_await Wait(weapon_->toShot);
    // The second aim has not turned the weapon yet when the shot leaves.
    Aim(kSecondAim);
    Throwe();
    AfterShot();
    co_await Wait(weapon_->toIdle);
    fireActive = false;
}

void DefenderController::Aim(float seconds) {
    const Vec3 target = _target->Position();
    SceneObject& self = Object();
    GetWorld()->Tweens().LookAt(self, {target.x, self.Position().y, target.z}, seconds);
}

void DefenderController::Throwe() {
    if (weapon_->showsProjectile) {
        _arrow->SetActive(false);
    }
    SceneObject& launch = *_arrow.Get();
    Animator::PoseAbove(launch);  // an archer's shot leaves from the drawing hand
    const SceneObject& target = weapon_->alongBarrel ? launch : *_target.Get();
    (SpawnManager::instance.Get()->*weapon_->shoot)(launch.Position(), target);
}

}  // namespace kd
