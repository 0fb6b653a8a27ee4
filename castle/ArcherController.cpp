/*
 * Supplies the timing table and the animation triggers, while the inherited routine runs the
 * shooting cycle.
 */
#include "castle/ArcherController.h"

#include "platform/anim/Animator.h"
#include "spawning/SpawnManager.h"

namespace kd {

namespace {
// The waits run back to back: a cycle entered at 0 s fires "Fire" at 2, shoots and fires "Idle" at
// 4, and can take a new target from 8.
constexpr DefenderController::Weapon kBow{.toAim = 2.0,
                                          .toShot = 2.0,
                                          .toIdle = 4.0,
                                          .showsProjectile = true,
                                          .shoot = &SpawnManager::AddArrow,
                                          .alongBarrel = false};
}  // namespace

ArcherController::ArcherController() : DefenderController(kBow) {}

void ArcherController::VisitFields(FieldVisitor& v) {
    DefenderController::VisitFields(v);
    v("_animator", _animator).Required();
}

void ArcherController::Ready() {
    _animator->SetTrigger("Fire");
}

void ArcherController::AfterShot() {
    _animator->SetTrigger("Idle");
}

}  // namespace kd
