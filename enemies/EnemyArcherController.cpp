/*
 * Marches like the other enemies and, once over the border, alternates walking and shooting until
 * it falls. OnTriggerLeave starts Shooting and keeps its id in _shooting; the loop drives the
 * speed, body turn and animation and calls Throwe for each shot. The loop has no exit of its own,
 * so Fall must stop it through that id.
 */
#include "enemies/EnemyArcherController.h"

#include "gamebase/Tags.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/data/BoundsCheck.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "spawning/SpawnManager.h"

namespace kd {

namespace {
constexpr MarchingEnemy::Kind kArcher{EnemyKind::Archer, {66, 86, 96}, "Run", "Death", 2.0};
constexpr double kWalkToFirstDraw = 2.0;
constexpr double kDraw = 2.0;
constexpr double kWalkBetweenShots = 2.0;
constexpr float kSpeedBetweenShots = 1.0f;
constexpr float kBodyTurn = 0.5f;
}  // namespace

EnemyArcherController::EnemyArcherController() : MarchingEnemy(kArcher) {}

void EnemyArcherController::VisitFields(FieldVisitor& v) {
    MarchingEnemy::VisitFields(v);
    v("_arrow", _arrow).Required();
    v("rot", rot);
}

void EnemyArcherController::CheckBounds(BoundsCheck& check) const {
    MarchingEnemy::CheckBounds(check);
    if (const Animator* animator = _animator.Get()) {
        check.AnimationSet("_animator", animator->animationSet, {"Fire"});
    }
}

void EnemyArcherController::OnActivate() {
    MarchingEnemy::OnActivate();
    // A reused archer would otherwise keep the last life's crossing and not shoot.
    _enterArea = false;
}

void EnemyArcherController::OnTriggerLeave(Collider& other) {
    if (other.Object().CompareTag(tags::kBorder) && !_enterArea) {
        _enterArea = true;
        _shooting = StartRoutine(Shooting());
    }
}

// A death stops this routine (Fall), so every draw and loose here is an alive archer's.
Routine EnemyArcherController::Shooting() {
    TweenSystem& tweens = GetWorld()->Tweens();
    co_await Wait(kWalkToFirstDraw);
    // One turn lasts 2 s of drawing and 2 s of walking, so arrows leave 4 s after the crossing,
    // then at 8 s, 12 s and so on.
    while (true) {
        _arrow->SetActive(true);
        tweens.RotateLocalTo(*_body.Get(), EulerRotation(rot), kBodyTurn);
        _curSpeed = 0.0f;
        _animator->SetTrigger("Fire");
        co_await Wait(kDraw);

        Throwe();
        tweens.RotateLocalTo(*_body.Get(), IdentityRotation(), kBodyTurn);
        // The march, halted by the zero speed above, goes on at 1.
        _curSpeed = kSpeedBetweenShots;
        _animator->SetTrigger("Run");
        co_await Wait(kWalkBetweenShots);
    }
}

void EnemyArcherController::Throwe() {
    _arrow->SetActive(false);
    Animator::PoseAbove(*_arrow.Get());  // the arrow leaves from the drawing hand
    SpawnManager::instance->AddEnemy2(_arrow->Position(), &Object());
}

void EnemyArcherController::Fall() {
    // The routine goes first, or its next step could show the arrow again or shoot after death.
    StopRoutine(_shooting);
    _arrow->SetActive(false);
    _bodyMesh->SetMaterial(*_deathMat);
}

void EnemyArcherController::GiveBack() {
    SpawnManager::instance->RemoveEnemy1(Object());
}

}  // namespace kd
