#include "abilities/ShockWaveController.h"

#include "enemies/MarchingEnemy.h"
#include "hero/CircleController.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"

namespace kd {

namespace {
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kHitGrowth = 1.2f;
}  // namespace

void ShockWaveController::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Object();
    if (object.CompareTag("Enemy0") || object.CompareTag("Enemy1")) {
        if (auto* enemy = object.GetComponent<MarchingEnemy>()) {
            CircleController::instance->Scaling(kHitGrowth, kGreen);
            enemy->Death("shock");
        }
    }
}

}  // namespace kd
