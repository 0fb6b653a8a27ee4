/*
 * A timer started on each activation ends the flight, while Direct pushes the body and OnFrame
 * turns the object.
 */
#include "castle/CannonBallController.h"

#include "gamebase/Launch.h"
#include "platform/World.h"
#include "platform/physics/RigidBody.h"
#include "spawning/SpawnManager.h"

namespace kd {

void CannonBallController::OnActivate() {
    StartRoutine(Destroy());
}

Routine CannonBallController::Destroy() {
    co_await Wait(1.0);
    rb->SetVelocity(Vec3{0.0f});
    co_await Wait(0.1);
    SpawnManager::instance->RemoveBall(Object());
}

void CannonBallController::Direct(const SceneObject& target) {
    // The line runs from parent to target, so the ball's own position plays no part in it.
    const Vec3 from = target.Parent()->Position();
    Launch(*rb, SafeNormalize(target.Position() - from) * _power);
}

void CannonBallController::OnFrame() {
    // A frame of 0.02 s turns it by -20 degrees.
    const float degrees = -1000.0f * GetWorld()->DeltaTime();
    Object().SetLocalRotation(Object().LocalRotation() * AngleAxis(degrees, kForward));
}

void CannonBallController::VisitFields(FieldVisitor& v) {
    v("_power", _power);
    v("rb", rb);
}

}  // namespace kd
