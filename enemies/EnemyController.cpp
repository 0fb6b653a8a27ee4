/*
 * Adds a bomb and a death fade to the shared march: OnActivate shows the bomb again for a reused
 * soldier and Fall hides it.
 */
#include "enemies/EnemyController.h"

#include "platform/World.h"
#include "platform/graphics/MeshRenderer.h"
#include "spawning/SpawnManager.h"

namespace kd {

namespace {
constexpr MarchingEnemy::Kind kSoldier{EnemyKind::Soldier, {81, 91, 96}, "Run", "Death", 2.0};
}  // namespace

EnemyController::EnemyController() : MarchingEnemy(kSoldier) {}

void EnemyController::VisitFields(FieldVisitor& v) {
    MarchingEnemy::VisitFields(v);
    v("_bomb", _bomb).Required();
}

void EnemyController::OnActivate() {
    MarchingEnemy::OnActivate();
    _bomb->SetActive(true);
}

void EnemyController::OnFrame() {
    // Fades a step in each frame after death; the base step still follows, so a fallen soldier
    // keeps passing through MarchingEnemy::OnFrame.
    if (_death) {
        FadeIntoDeathLook();
    }
    MarchingEnemy::OnFrame();
}

void EnemyController::Fall() {
    _bomb->SetActive(false);
}

void EnemyController::GiveBack() {
    SpawnManager::instance->RemoveEnemy(Object());
}

}  // namespace kd
