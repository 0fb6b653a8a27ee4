/*
 * Gives the siege engines' cycle the cannon's timing and its shot, AddBall.
 */
#include "castle/CannonController.h"

#include "spawning/SpawnManager.h"

namespace kd {

namespace {
// With `alongBarrel`, the muzzle point itself is passed as the target, and the ball takes its line
// from that point's parent.
constexpr DefenderController::Weapon kCannon{.toAim = 2.0,
                                             .toShot = 2.0,
                                             .toIdle = 2.0,
                                             .showsProjectile = false,
                                             .shoot = &SpawnManager::AddBall,
                                             .alongBarrel = true};
}  // namespace

CannonController::CannonController() : SiegeEngineController(kCannon) {}

}  // namespace kd
