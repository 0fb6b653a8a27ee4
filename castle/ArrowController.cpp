/*
 * Moves a projectile along a direction fixed at launch. Direct and Direct2 both end in Launch,
 * OnFrame advances the flight, and contacts lead through Stuck or straight to Crash, which returns
 * the object to the pool that `bolt` selects.
 */
#include "castle/ArrowController.h"

#include "gamebase/Tags.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "spawning/SpawnManager.h"

namespace kd {

void ArrowController::Launch(Vec3 target) {
    throwe = true;
    Object().LookAt(target);
    _curSpeed = _speed;
    _direction = SafeNormalize(target - Object().Position());
}

void ArrowController::Direct() {
    const Vec3 position = Object().Position();
    // Aiming at its own height keeps the flight level: from (6, 1, 8) the direction is (-0.6, 0,
    // -0.8).
    Launch(Vec3{0.0f, position.y, 0.0f});
}

void ArrowController::Direct2(Vec3 target) {
    heroArrow = true;
    Launch(target);
}

void ArrowController::OnFrame() {
    if (throwe) {
        Object().SetPosition(Object().Position() +
                             _direction * GetWorld()->DeltaTime() * _curSpeed);
    }
}

void ArrowController::OnTriggerEnter(Collider& other) {
    if (other.Object().CompareTag(tags::kBorder)) {
        if (bolt) {
            Stuck();
        } else {
            Crash();
        }
    }
    if (other.Object().CompareTag(tags::kGround)) {
        Stuck();
    }
}

void ArrowController::Stuck() {
    // `throwe` and `heroArrow` stay set until Crash, so zero speed is what holds the projectile
    // still.
    _curSpeed = 0.0f;
    StartRoutine(Stucking());
}

Routine ArrowController::Stucking() {
    co_await Wait(1.0);
    Crash();
}

void ArrowController::Crash() {
    throwe = false;
    heroArrow = false;
    Object().SetRotation(IdentityRotation());
    SpawnManager& spawner = *SpawnManager::instance;
    if (bolt) {
        spawner.RemoveBolt(Object());
    } else {
        spawner.RemoveEnemy2(Object());
    }
}

}  // namespace kd
