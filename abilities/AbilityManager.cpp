#include "abilities/AbilityManager.h"

#include "hero/HeroMovementController.h"
#include "platform/Camera.h"
#include "platform/Operations.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"

namespace kd {

namespace {
constexpr std::size_t kCombo = 0;
constexpr std::size_t kVacuum = 1;
constexpr std::size_t kShock = 2;
constexpr std::size_t kButtons = 3;
constexpr double kVacuumSeconds = 10.0;
constexpr double kShockSeconds = 1.0;
constexpr ShakeSettings kShockShake{.duration = 1.0f,
                                    .strength = Vec3{0.5f},
                                    .vibrato = 10,
                                    .randomness = 90.0f,
                                    .snapping = false,
                                    .fadeOut = true,
                                    .mode = ShakeRandomness::Full};
}  // namespace

void AbilityManager::VisitFields(FieldVisitor& v) {
    v("Buttons", Buttons).Required();
    v("_vacuum", _vacuum).Required();
    v("ShockWave", ShockWave).Required();
}

void AbilityManager::CheckBounds(BoundsCheck& check) const {
    check.Expect(Buttons.size() == kButtons, "Buttons",
                 "must name three buttons: combo, vacuum and shock");
}

void AbilityManager::TraceAbility(std::string_view kind, std::string_view state) {
    if (TraceEvent e{"ability"}) {
        e.Field("kind", kind).Field("state", state);
    }
}

void AbilityManager::OnCreate() {
    _camera = Camera::Main(*GetWorld());
    if (!instance) {
        instance = this;
    }
}

void AbilityManager::OnFrame() {
    if (SceneObject* field = _vacuum.Get()) {
        field->SetPosition(Object().Position());
    }
}

// ---- buttons ----------------------------------------------------------------------------------

void AbilityManager::Open(std::size_t button, std::string_view kind) {
    SetActive(Buttons[button], true);
    StartRoutine(ButtonInflate(Buttons[button]));
    TraceAbility(kind, "opened");
}

void AbilityManager::Hide(std::size_t button) {
    SetActive(Buttons[button], false);
}

void AbilityManager::ComboOpen() {
    _comboReopened = true;
    Open(kCombo, "combo");
}

void AbilityManager::VacuumOpen() {
    Open(kVacuum, "vacuum");
}

void AbilityManager::ShockOpen() {
    Open(kShock, "shock");
}

void AbilityManager::ComboClose() {
    if (!_comboReopened) {
        Hide(kCombo);
    }
}

Routine AbilityManager::ButtonInflate(ObjectRef button) {
    if (SceneObject* b = button.Get()) {
        GetWorld()->Tweens().ScaleTo(*b, Vec3{1.4f}, 0.2f);
    }
    co_await Wait(0.2);
    if (SceneObject* b = button.Get()) {
        GetWorld()->Tweens().ScaleTo(*b, Vec3{1.0f}, 0.1f);
    }
    co_await Wait(0.1);
}

// ---- the abilities ----------------------------------------------------------------------------

void AbilityManager::ComboAttack() {
    Hide(kCombo);
    _comboReopened = false;
    TraceAbility("combo", "used");
    if (auto* hero = Object().GetComponent<HeroMovementController>()) {
        hero->ComboAttack();
    }
}

void AbilityManager::Vacuum() {
    Hide(kVacuum);
    TraceAbility("vacuum", "used");
    // The new press gets its whole duration: the earlier run must not switch the field off.
    StopRoutine(_vacuuming);
    _vacuuming = StartRoutine(Vacuuming(kVacuumSeconds));
}

Routine AbilityManager::Vacuuming(double t) {
    SetActive(_vacuum, true);
    co_await Wait(t);
    SetActive(_vacuum, false);
    TraceAbility("vacuum", "ended");
}

void AbilityManager::Shock() {
    Hide(kShock);
    TraceAbility("shock", "used");
    StopRoutine(_shocking);
    _shocking = StartRoutine(Shocking());
}

Routine AbilityManager::Shocking() {
    TweenSystem& tweens = GetWorld()->Tweens();
    if (Camera* camera = _camera.Get()) {
        tweens.ShakePosition(camera->Object(), kShockShake);
    }
    if (SceneObject* wave = ShockWave.Get()) {
        wave->SetActive(true);
        wave->SetLocalScale({0.0f, 1.0f, 0.0f});
        tweens.Kill(_waveGrowth);
        _waveGrowth = tweens.ScaleTo(*wave, Vec3{1.0f}, static_cast<float>(kShockSeconds));
    }
    co_await Wait(kShockSeconds);
    if (SceneObject* wave = ShockWave.Get()) {
        wave->SetLocalScale(Vec3{0.0f});
        wave->SetActive(false);
    }
    TraceAbility("shock", "ended");
}

void RegisterAbilityOperations() {
    Operations::Register<&AbilityManager::ComboAttack>("ComboAttack");
    Operations::Register<&AbilityManager::Vacuum>("Vacuum");
    Operations::Register<&AbilityManager::Shock>("Shock");
}

}  // namespace kd
