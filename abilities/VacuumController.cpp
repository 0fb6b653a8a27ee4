/*
 * Sorts what enters the field by its tag and sets a flag on the one component that belongs to that
 * tag; moving the object is left to that component.
 */
#include "abilities/VacuumController.h"

#include "enemies/MarchingEnemy.h"
#include "pickups/CoinManager.h"
#include "pickups/RewardManager.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"

namespace kd {

namespace {
// A tagged object without a `T` is passed over.
template <class T>
void MarkToVacuum(SceneObject& object) {
    if (T* pulled = object.GetComponent<T>()) {
        pulled->toVacuum = true;
    }
}
}  // namespace

void VacuumController::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Object();
    if (object.CompareTag("Enemy0") || object.CompareTag("Enemy1")) {
        MarkToVacuum<MarchingEnemy>(object);
    } else if (object.CompareTag("Coin")) {
        MarkToVacuum<CoinManager>(object);
    } else if (object.CompareTag("Reward")) {
        MarkToVacuum<RewardManager>(object);
    }
}

}  // namespace kd
