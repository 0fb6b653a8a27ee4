/*
 * Latches a point on to the first enemy it touches and frees it again in ResetPos. The flag, the
 * target and the collider change together in both places, and OnFirstFrame must have stored the
 * start position before a reset uses it.
 */
#include "abilities/RefController.h"

#include "gamebase/Tags.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"

namespace kd {

void RefController::OnFirstFrame() {
    _firstPos = Object().LocalPosition();
}

void RefController::Volume(bool on) {
    if (Collider* volume = Object().GetComponent<Collider>()) {
        volume->SetEnabled(on);
    }
}

void RefController::ResetPos() {
    Volume(true);
    _currentTarget = ObjectRef{};
    trigger = false;
    Object().SetLocalPosition(_firstPos);
}

void RefController::Trigger(const SceneObject& Target) {
    const Vec3 at = Target.Position();
    Object().SetPosition({at.x, Object().Position().y, at.z});
}

void RefController::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Object();
    for (std::string_view tag : {tags::kSoldier, tags::kArcher, tags::kTroll}) {
        // The flag also refuses an enemy whose contact arrives after the volume was switched off,
        // so the first target stays.
        if (object.CompareTag(tag) && !trigger) {
            Volume(false);
            _currentTarget = ObjectRef(&object);
            trigger = true;
        }
    }
    if (object.CompareTag(tags::kCastle)) {
        ResetPos();
    }
}

}  // namespace kd
