/*
 * Sorts what enters the field by tag and sets a flag on the matching component; it moves nothing
 * itself.
 */
#include "abilities/VacuumController.h"

#include "enemies/MarchingEnemy.h"
#include "gamebase/Tags.h"
#include "pickups/CoinManager.h"
#include "pickups/RewardManager.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"

namespace kd {

namespace {
// T needs a toVacuum member. An object that carries the tag but lacks the component is passed
// over.
template <class T>
void MarkToVacuum(SceneObject& object) {
    if (T* pulled = object.GetComponent<T>()) {
        pulled->toVacuum = true;
    }
}
}  // namespace

void VacuumController::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Object();
    if (object.CompareTag(tags::kSoldier) || object.CompareTag(tags::kArcher)) {
        MarkToVacuum<MarchingEnemy>(object);
    } else if (object.CompareTag(tags::kCoin)) {
        MarkToVacuum<CoinManager>(object);
    } else if (object.CompareTag(tags::kReward)) {
        MarkToVacuum<RewardManager>(object);
    }
}

}  // namespace kd
