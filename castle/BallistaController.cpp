/*
 * Gives the siege engines' cycle the ballista's timing and its shot, AddArrow_2; the muzzle effect
 * and recoil come from the base class.
 */
#include "castle/BallistaController.h"

#include "spawning/SpawnManager.h"

namespace kd {

namespace {
// Waits of 1, 1 and 2 s make the 4 s cycle.
constexpr DefenderController::Weapon kBallista{.toAim = 1.0,
                                               .toShot = 1.0,
                                               .toIdle = 2.0,
                                               .showsProjectile = true,
                                               .shoot = &SpawnManager::AddArrow_2,
                                               .alongBarrel = false};
}  // namespace

BallistaController::BallistaController() : SiegeEngineController(kBallista) {}

}  // namespace kd
