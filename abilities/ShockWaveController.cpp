#include "abilities/ShockWaveController.h"

#include "enemies/MarchingEnemy.h"
#include "gamebase/Tags.h"
#include "hero/CircleController.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"

namespace kd {

namespace {
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kHitGrowth = 1.2f;
}  // namespace

// A soldier's and an archer's hit is their death, a troll's one point of damage or its death.
void ShockWaveController::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Object();
    if (!object.CompareTag(tags::kSoldier) && !object.CompareTag(tags::kArcher) &&
        !object.CompareTag(tags::kTroll)) {
        return;
    }
    if (auto* enemy = object.GetComponent<MarchingEnemy>()) {
        CircleController::instance->Scaling(kHitGrowth, kGreen);
        enemy->Hit("shock");
    }
}

}  // namespace kd
