/*
 * Hides a replaced defender on activation and gives each shot a muzzle effect and a recoil.
 * AfterShot only starts Recoil, which then slides the base out and back on its own waits.
 */
#include "castle/SiegeEngineController.h"

#include "platform/World.h"
#include "platform/fx/ParticleSystem.h"

namespace kd {

namespace {
constexpr float kKick = 0.05f;
constexpr float kReturn = 0.4f;
}  // namespace

void SiegeEngineController::VisitFields(FieldVisitor& v) {
    v("_preTaret", _preTaret);
    v("_muzzlePart", _muzzlePart).Required();
    v("_cannonBase", _cannonBase).Required();
    v("recPos0", recPos0);
    v("recPos1", recPos1);
    DefenderController::VisitFields(v);
}

void SiegeEngineController::OnActivate() {
    if (SceneObject* replaced = _preTaret.Get()) {
        replaced->SetActive(false);
    }
}

void SiegeEngineController::AfterShot() {
    StartRoutine(Recoil());
}

Routine SiegeEngineController::Recoil() {
    TweenSystem& tweens = GetWorld()->Tweens();
    _muzzlePart->Play();
    tweens.MoveLocalTo(*_cannonBase.Get(), recPos1, kKick);
    co_await Wait(kKick);
    // Started only once the 0.05 s kick is over, so the return does not compete with it; one
    // recoil takes 0.45 s in all.
    tweens.MoveLocalTo(*_cannonBase.Get(), recPos0, kReturn);
    co_await Wait(kReturn);
}

}  // namespace kd
