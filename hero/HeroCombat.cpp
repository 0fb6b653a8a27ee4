// The hero's combat side: hits, the kill streak and its slow motion, the turn at the field's
// edge and the routine that wins the level after the mask pickup.

#include <algorithm>

#include "abilities/AbilityManager.h"
#include "abilities/ComboRefsManager.h"
#include "enemies/MarchingEnemy.h"
#include "game/GameManager.h"
#include "gamebase/GameSounds.h"
#include "gamebase/Pop.h"
#include "gamebase/Tags.h"
#include "hero/CircleController.h"
#include "hero/HeroMovementController.h"
#include "platform/Haptics.h"
#include "platform/Sound.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Label.h"
#include "spawning/SpawnManager.h"

namespace kd {

namespace {
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kHitGrowth = 1.2f;
constexpr float kSlowTimeScale = 0.2f;
constexpr float kNormalPhysicsStep = 0.02f;
constexpr int kSlowMotionStreak = 3;
constexpr float kStreakEndMargin = 1.0f;
constexpr double kWinDelay = 2.0;
constexpr float kComboDashSeconds = 0.1f;
constexpr double kComboPointSeconds = 0.15;
}  // namespace

void HeroMovementController::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Object();
    if (object.CompareTag(tags::kSoldier) || object.CompareTag(tags::kArcher)) {
        Hit(object, _slowMoT0);
    }
    if (object.CompareTag(tags::kTroll)) {
        Hit(object, _slowMoT1);
    }
    Pickup(object);
}

// The ordinary volume and the combo volume may meet the same enemy in one step: one hit. The
// last enemy alone would not do: a step's events come per collider pair, so two enemies met by
// both volumes come as A, B, A, B.
bool HeroMovementController::HitOnceThisStep(const SceneObject& enemy) {
    // The list is emptied by OnPhysicsStep, so an enemy that is still there in a later step can be
    // hit again.
    const ObjectRef ref(&enemy);
    if (std::find(_hitThisStep.begin(), _hitThisStep.end(), ref) != _hitThisStep.end()) {
        return false;
    }
    _hitThisStep.push_back(ref);
    return true;
}

// The enemy is hit before the streak grows: a troll's damage is sized by the streak before it.
void HeroMovementController::Hit(SceneObject& enemy, float slowMotion) {
    if (!HitOnceThisStep(enemy)) {
        return;
    }
    spawnManager->SpawnSlash(Object().Position(), Model().Rotation());
    CircleController::instance->Scaling(kHitGrowth, kGreen);
    StartRoutine(Attacking());
    enemy.GetComponent<MarchingEnemy>()->Hit("hero");
    _streakTime = _streakTimeLimit;
    ++_killStreak;
    TraceEvent("streak").Field("value", _killStreak);
    SoundSystem::Play(*GetWorld(), sounds::kHit);
    HapticSystem::Pulse(*GetWorld(), haptics::kKill);
    if (_killStreak >= 2) {
        SoundSystem::Play(*GetWorld(), sounds::kStreak);
    }
    StartRoutine(InflateAndShake(_streakText.Object()));
    if (_killStreak >= kSlowMotionStreak && !_slowM) {
        StartRoutine(SlowMotion(slowMotion));
    }
}

// Runs the window down and shows the count. The reset is done whether or not there is a label,
// because Hit and the slow motion depend on the count itself.
void HeroMovementController::UpdateStreak() {
    if (_streakTime > 0.0f) {
        _streakTime -= GetWorld()->DeltaTime();
    }
    Label* label = _streakText.Get();
    if (_streakTime < kStreakEndMargin) {
        // Without this test the trace would get a zero line on every idle frame.
        if (_killStreak != 0) {
            TraceEvent("streak").Field("value", 0);
        }
        _killStreak = 0;
        if (label != nullptr) {
            label->SetText("");
        }
        return;
    }
    if (label == nullptr) {
        return;
    }
    // A streak of 2 gives '0' + 2 = '2' and so the text "x2". The sum makes a valid digit only up
    // to 9; here 1 and anything from 4 up show an empty label.
    if (_killStreak == 2 || _killStreak == 3) {
        char text[4] = {'x', static_cast<char>('0' + _killStreak), '\0', '\0'};
        label->SetText(text);
    } else {
        label->SetText("");
    }
}

// The step shrinks with the time scale: 0.2 * 0.02 = 0.004 s. Physics then still steps as often
// per real second as at normal speed, which keeps slowed movement smooth.
void HeroMovementController::SlowMotionD() {
    World& world = *GetWorld();
    world.SetTimeScale(kSlowTimeScale);
    world.SetPhysicsStep(kSlowTimeScale * kNormalPhysicsStep);
}

// Only raises the flag; OnFrame sees it and applies the slow values through SlowMotionD on each
// frame until the flag drops.
Routine HeroMovementController::SlowMotion(float t) {
    _slowM = true;
    TraceEvent("slowMotion").Field("seconds", t);
    SoundSystem::Play(*GetWorld(), sounds::kSlowMotion);
    co_await Wait(t);
    // The flag has to drop along with the restored values, or the next OnFrame would slow the
    // world down again.
    _slowM = false;
    World& world = *GetWorld();
    world.SetTimeScale(1.0f);
    world.SetPhysicsStep(kNormalPhysicsStep);
    // The streak outlives the slow motion by another t seconds and is then cleared, whatever is
    // left in _streakTime.
    co_await Wait(t);
    if (_killStreak != 0) {
        TraceEvent("streak").Field("value", 0);
    }
    _killStreak = 0;
}

Routine HeroMovementController::InflateAndShake(ObjectRef obj) {
    StartRoutine(Pop(GetWorld()->Tweens(), obj, kPopSize, 1));
    for (const float z : {10.0f, -10.0f, 10.0f, -10.0f, 0.0f}) {
        if (SceneObject* o = obj.Get()) {
            GetWorld()->Tweens().RotateLocalTo(*o, EulerRotation({0.0f, 0.0f, z}), 0.05f);
        }
        co_await Wait(0.05);
    }
}

// Root motion is on for 0.4 s only. Afterwards the holder is eased back to its fixed local pose,
// so whatever offset one attack leaves does not build up over the next ones.
Routine HeroMovementController::Attacking() {
    _currentAnimator->SetApplyRootMotion(true);
    co_await Wait(0.4);
    _currentAnimator->SetApplyRootMotion(false);
    SceneObject& holder = *_currentChar.Get();
    GetWorld()->Tweens().RotateLocalTo(holder, IdentityRotation(), 0.2f);
    GetWorld()->Tweens().MoveLocalTo(holder, {0.0f, -0.776f, 0.0f}, 0.2f);
    co_await Wait(0.4);
}

void HeroMovementController::OnContactBegin(const Contact& contact) {
    const SceneObject& other = contact.other->Object();
    if (other.CompareTag(tags::kBorder)) {
        TurnAtBorder(other);
    }
}

// Only the horizontal part of the direction counts; with none the hero keeps his rotation.
void HeroMovementController::TurnAtBorder(const SceneObject& border) {
    // With the hero at the origin and a border at (10, 0, 0), he turns to face +x in normal
    // control and -x in reverse control.
    const Vec3 toBorder = border.Position() - Object().Position();
    const Vec3 d = SafeNormalize(alterMove ? -toBorder : toBorder);
    Object().SetRotation(LookRotation(Vec3{d.x, 0.0f, d.z}, kUp, Object().Rotation()));
}

void HeroMovementController::ComboAttack() {
    if (ComboRefsManager* refs = comboRefsManager.Get()) {
        refs->ComboEnable();
    }
    // The running combo's end must not switch off the volume and trail of this one.
    StopRoutine(_comboAttacking);
    // The id is kept so that the next call can stop this run.
    _comboAttacking = StartRoutine(ComboAttacking());
}

Routine HeroMovementController::ComboAttacking() {
    SetActive(_heroTrailPart2, true);
    SwitchComboVolume(true);
    for (std::size_t i = 0; i < ComboRefs.size(); ++i) {
        if (const SceneObject* point = ComboRefs[i].Get()) {
            const Vec3 at = point->Position();
            GetWorld()->Tweens().MoveLocalTo(Object(), at, kComboDashSeconds);
            Object().LookAt(at);
        }
        co_await Wait(kComboPointSeconds);
    }
    if (ComboRefsManager* refs = comboRefsManager.Get()) {
        refs->ComboDisable();
    }
    SwitchComboVolume(false);
    SetActive(_heroTrailPart2, false);
    if (AbilityManager* buttons = ability.Get()) {
        buttons->ComboClose();
    }
    AbilityManager::TraceAbility(AbilityName(Ability::Combo), "ended");
}

void HeroMovementController::SwitchComboVolume(bool on) {
    if (Collider* volume = _comboVolume.Get()) {
        volume->SetEnabled(on);
    }
}

// Started by MaskUpgrade, so the new mask is seen before the win is raised. The sound is played
// only if Raise returns true.
Routine HeroMovementController::Winning() {
    co_await Wait(kWinDelay);
    if (GameManager::instance->Raise(GameManager::instance->Win, "Win")) {
        SoundSystem::Play(*GetWorld(), sounds::kWin);
    }
}

}  // namespace kd
