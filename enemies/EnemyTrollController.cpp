/*
 * Runs a troll's life: health worn down by hits, a health bar, a pause after hero contacts and
 * repeated strikes at the castle. OnActivate chooses king or not and sets the health from it;
 * Damage lowers that health and hands the last hit to Death. A hero contact only sets
 * pausePending_, which the next OnPhysicsStep turns into CollisionDelay, while ReachCastle starts
 * Attacking. Both routines are kept by id so that Fall can end them.
 */
#include "enemies/EnemyTrollController.h"

#include "castle/CastleManager.h"
#include "gamebase/GameSounds.h"
#include "gamebase/PreferenceKeys.h"
#include "gamebase/Tags.h"
#include "hero/HeroMovementController.h"
#include "platform/Sound.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/FilledImage.h"
#include "spawning/SpawnManager.h"

namespace kd {

namespace {
constexpr MarchingEnemy::Kind kTroll{EnemyKind::Troll, {31, 61, 81}, "Walk", nullptr, 3.0};
constexpr int kFirstKingLevel = 4;
constexpr int kKingRolls = 10;
constexpr int kFirstKingRoll = 8;
constexpr int kHealth = 5;
constexpr int kKingHealth = 10;
constexpr float kFillPerPoint = 0.1f;
constexpr float kKingFillPerPoint = 0.05f;
constexpr int kHealthThatDies = 2;
constexpr double kContactPause = 1.0;
constexpr double kStrike = 2.0;
constexpr float kBackToRest = 0.2f;
}  // namespace

EnemyTrollController::EnemyTrollController() : MarchingEnemy(kTroll) {}

void EnemyTrollController::VisitFields(FieldVisitor& v) {
    v("sword", sword).Required();
    v("crown", crown).Required();
    v("_liveAnimator", _liveAnimator).AnimationSet({"Walk", "Attack", "Damage"});
    v("_deathAnimator", _deathAnimator).AnimationSet({});
    v("_healtCanvas", _healtCanvas).Required();
    v("_healtBar", _healtBar).Required();
    MarchingEnemy::VisitFields(v);
}

void EnemyTrollController::OnActivate() {
    const int level = GetWorld()->Preferences()->GetInt(keys::kLevelValue);
    if (level >= kFirstKingLevel) {
        _kingTrollVar = GetWorld()->Rng().Range(0, kKingRolls);
    }
    // Below level 4 no roll is made and _kingTrollVar keeps an older one, so the level is tested
    // again: a leftover 9 makes no king at level 3.
    _kingTroll = level >= kFirstKingLevel && _kingTrollVar >= kFirstKingRoll;
    healt = _kingTroll ? kKingHealth : kHealth;
    crown->SetActive(_kingTroll);
    sword->SetActive(_kingTroll);
    // The set first: swapping sets clears the triggers, and the shared re-arm fires "Walk".
    _animator->SetAnimationSet(_liveAnimator);
    _healtCanvas->SetActive(true);
    MarchingEnemy::OnActivate();
    _attacking = false;
    pausePending_ = false;
}

void EnemyTrollController::OnFirstFrame() {
    if (_body->ActiveSelf()) {
        _animator->SetTrigger("Walk");
    }
}

void EnemyTrollController::OnFrame() {
    _healtCanvas->SetRotation(IdentityRotation());
    if (_death) {
        _healtBar->fill = 0.0f;
        FadeIntoDeathLook();
    } else {
        // Both kinds start at the same fill: 5 x 0.1 and 10 x 0.05 are both 0.5.
        _healtBar->fill =
            static_cast<float>(healt) * (_kingTroll ? kKingFillPerPoint : kFillPerPoint);
    }
    MarchingEnemy::OnFrame();
}

// The pause waits for this step rather than switching the collider off inside the contact: the
// hero hears the same contact after the troll when his volume was switched on later (the combo's
// sphere), and a collider already off would keep his hit from him.
void EnemyTrollController::OnPhysicsStep() {
    if (pausePending_) {
        pausePending_ = false;
        _collisionDelay = StartRoutine(CollisionDelay());
    }
}

void EnemyTrollController::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Object();
    // Asked for before the base handles the contact: should that kill the troll, Fall clears the
    // request again.
    if (object.CompareTag(tags::kHero) && !_death) {
        pausePending_ = true;
    }
    MarchingEnemy::OnTriggerEnter(other);
    if (object.CompareTag(tags::kCastle)) {
        if (auto* castle = object.GetComponent<CastleManager>()) {
            ReachCastle(*castle);
        }
    }
}

void EnemyTrollController::Damage(std::string_view by) {
    if (_death) {
        return;
    }
    _blood->Play();
    // Tested before the loss is taken off, so with a streak of 0 a troll of 5 goes 4, 3, 2, 1 and
    // dies of the fifth hit.
    if (healt < kHealthThatDies) {
        Death(by);
        return;
    }
    const HeroMovementController* hero = HeroMovementController::instance.Get();
    const int streak = hero != nullptr ? hero->_killStreak : 0;
    // Integer division: streaks 0 and 1 cost 1 point, 2 and 3 cost 2, and 5 costs 3. Without a
    // hero the streak counts as 0.
    healt -= streak / 2 + 1;
    RunLog::Hurt(EnemyKind::Troll, Object().Position(), by, healt);
    _animator->SetTrigger("Damage");
    if (!_attacking) {
        _animator->SetTrigger("Walk");
    }
}

void EnemyTrollController::ReachCastle(CastleManager& castle) {
    if (_attacking || _death) {
        return;
    }
    // Set before castle.Damage(), so a second report of the arrival made from within it is turned
    // away.
    _attacking = true;
    _curSpeed = 0.0f;
    castle.Damage();
    _attackingRoutine = StartRoutine(Attacking());
}

Routine EnemyTrollController::CollisionDelay() {
    Collider& collider = *Object().GetComponent<Collider>();
    collider.SetEnabled(false);
    co_await Wait(kContactPause);
    collider.SetEnabled(true);
}

// A death stops this routine (Fall), so every strike here is a living troll's.
Routine EnemyTrollController::Attacking() {
    TweenSystem& tweens = GetWorld()->Tweens();
    // With the arrival as 0 s, the strikes land at 2.0, 4.2 and 6.4 s, on top of the hit
    // ReachCastle has already dealt.
    while (true) {
        _animator->SetApplyRootMotion(true);
        _animator->SetTrigger("Attack");
        co_await Wait(kStrike);

        _animator->SetApplyRootMotion(false);
        SceneObject& body = *_body.Get();
        // Root motion may have carried the body off its place, so it is brought back to bodyPos
        // and bodyRot before the next strike starts.
        tweens.MoveLocalTo(body, bodyPos, kBackToRest);
        tweens.RotateLocalTo(body, EulerRotation(bodyRot), kBackToRest);
        SoundSystem::Play(*GetWorld(), sounds::kTrollStrike);
        CastleManager::instance->Damage();
        co_await Wait(kBackToRest);
    }
}

void EnemyTrollController::Fall() {
    StopRoutine(_attackingRoutine);
    // Otherwise the wait could end after death and switch the collider on again.
    StopRoutine(_collisionDelay);
    pausePending_ = false;
    _attacking = false;
    _healtCanvas->SetActive(false);
    SoundSystem::Play(*GetWorld(), sounds::kTrollDeath);
    _animator->SetAnimationSet(_deathAnimator);
}

void EnemyTrollController::GiveBack() {
    SpawnManager::instance->RemoveEnemy3(Object());
}

}  // namespace kd
