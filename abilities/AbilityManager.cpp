/*
 * Turns button presses into one-shot abilities: an opening shows and pops a button, and a press
 * hides it, traces the use, plays a sound and starts the effect. The combo is handed to the hero's
 * component on the same object. Vacuum and shock run as routines that switch a scene object on,
 * wait and switch it off; their ids are kept so that a new press can stop the earlier run first.
 */
#include "abilities/AbilityManager.h"

#include "gamebase/GameSounds.h"
#include "gamebase/Pop.h"
#include "hero/HeroMovementController.h"
#include "platform/Camera.h"
#include "platform/Operations.h"
#include "platform/Sound.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"

namespace kd {

namespace {
constexpr double kVacuumSeconds = 10.0;
constexpr double kShockSeconds = 1.0;
// Its duration matches kShockSeconds, so the "end" line that Shaking traces after its wait falls
// as the shake runs out; change the two together.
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
    // Open and Hide index Buttons by ability without a range test, so they rely on one entry for
    // each.
    check.Expect(Buttons.size() == kAbilities.size(), "Buttons",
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
    // The field is moved while it is off too, so it is already at the hero when Vacuum switches it
    // on.
    if (SceneObject* field = _vacuum.Get()) {
        field->SetPosition(Object().Position());
    }
}

// ---- buttons ----------------------------------------------------------------------------------

void AbilityManager::Open(Ability ability) {
    const ObjectRef button = Buttons[static_cast<std::size_t>(ButtonIndex(ability))];
    SetActive(button, true);
    StartRoutine(Pop(GetWorld()->Tweens(), button, kPopSize, 1));
    TraceAbility(AbilityName(ability), "opened");
    SoundSystem::Play(*GetWorld(), sounds::kReward);
}

void AbilityManager::Hide(Ability ability) {
    SetActive(Buttons[static_cast<std::size_t>(ButtonIndex(ability))], false);
}

void AbilityManager::OpenFor(Ability ability) {
    switch (ability) {
        case Ability::Combo:
            ComboOpen();
            break;
        case Ability::Vacuum:
            VacuumOpen();
            break;
        case Ability::Shock:
            ShockOpen();
            break;
    }
}

void AbilityManager::ComboOpen() {
    _comboReopened = true;
    Open(Ability::Combo);
}

void AbilityManager::VacuumOpen() {
    Open(Ability::Vacuum);
}

void AbilityManager::ShockOpen() {
    Open(Ability::Shock);
}

void AbilityManager::ComboClose() {
    // Example: a press clears the flag; a reward during the combo sets it, so the button stays for
    // the next combo. With no such reward the flag is still false and the button is hidden.
    if (!_comboReopened) {
        Hide(Ability::Combo);
    }
}

// ---- the abilities ----------------------------------------------------------------------------

void AbilityManager::ComboAttack() {
    Hide(Ability::Combo);
    _comboReopened = false;
    TraceAbility(AbilityName(Ability::Combo), "used");
    SoundSystem::Play(*GetWorld(), sounds::kCombo);
    if (auto* hero = Object().GetComponent<HeroMovementController>()) {
        hero->ComboAttack();
    }
}

void AbilityManager::Vacuum() {
    Hide(Ability::Vacuum);
    TraceAbility(AbilityName(Ability::Vacuum), "used");
    SoundSystem::Play(*GetWorld(), sounds::kVacuumStart);
    // The new press gets its whole duration: the earlier run must not switch the field off.
    StopRoutine(_vacuuming);
    _vacuuming = StartRoutine(Vacuuming(kVacuumSeconds));
}

Routine AbilityManager::Vacuuming(double t) {
    SetActive(_vacuum, true);
    // A run stopped during this wait leaves the field on and traces no end, and the new run takes
    // it over: with presses at 0 s and 4 s the field goes off once, at 14 s.
    co_await Wait(t);
    SetActive(_vacuum, false);
    TraceAbility(AbilityName(Ability::Vacuum), "ended");
    SoundSystem::Play(*GetWorld(), sounds::kVacuumEnd);
}

void AbilityManager::Shock() {
    Hide(Ability::Shock);
    TraceAbility(AbilityName(Ability::Shock), "used");
    SoundSystem::Play(*GetWorld(), sounds::kShock);
    // A shock used while one runs starts the wave again, but each shock keeps its own second of
    // shaking: stopping the earlier wave must not cut its shake short.
    StartRoutine(Shaking());
    StopRoutine(_shocking);
    _shocking = StartRoutine(Shocking());
}

Routine AbilityManager::Shaking() {
    Camera* camera = _camera.Get();
    // Without a camera there is neither a shake nor its trace lines; the wave still runs, being a
    // routine of its own.
    if (camera == nullptr) {
        co_return;
    }
    GetWorld()->Tweens().ShakePosition(camera->Object(), kShockShake);
    TraceEvent("shake").Field("state", "start").Field("strength", kShockShake.strength);
    co_await Wait(kShockSeconds);
    TraceEvent("shake").Field("state", "end").Field("strength", kShockShake.strength);
}

Routine AbilityManager::Shocking() {
    TweenSystem& tweens = GetWorld()->Tweens();
    if (SceneObject* wave = ShockWave.Get()) {
        wave->SetActive(true);
        wave->SetLocalScale({0.0f, 1.0f, 0.0f});
        // The growth is a tween with its own id, apart from the routine that started it. Left
        // running, an earlier one would set the scale against the new one.
        tweens.Kill(_waveGrowth);
        _waveGrowth = tweens.ScaleTo(*wave, Vec3{1.0f}, static_cast<float>(kShockSeconds));
    }
    co_await Wait(kShockSeconds);
    // Fetched again because the wave may have been destroyed during the wait, and a pointer kept
    // from before it would then dangle.
    if (SceneObject* wave = ShockWave.Get()) {
        wave->SetLocalScale(Vec3{0.0f});
        wave->SetActive(false);
    }
    TraceAbility(AbilityName(Ability::Shock), "ended");
}

void RegisterAbilityOperations() {
    Operations::Register<&AbilityManager::ComboAttack>("ComboAttack");
    Operations::Register<&AbilityManager::Vacuum>("Vacuum");
    Operations::Register<&AbilityManager::Shock>("Shock");
}

}  // namespace kd
