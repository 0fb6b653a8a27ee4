/*
 * Starts a figure's Animator after a random wait and turns trigger contacts into animation
 * triggers. OnFirstFrame must take the Animator before AnimDelay runs, and both contact handlers
 * go through Fire, which also reads BodyAnimator.
 */
#include "enemies/BodyController.h"

#include "gamebase/Tags.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/data/BoundsCheck.h"
#include "platform/physics/Collider.h"

namespace kd {

namespace {
constexpr float kLongestDelay = 0.5f;
}  // namespace

void BodyController::CheckBounds(BoundsCheck& check) const {
    check.Expect(Object().GetComponent<Animator>() != nullptr, "BodyAnimator",
                 "needs an Animator on the same object");
}

void BodyController::OnFirstFrame() {
    BodyAnimator = Ref<Animator>(Object().GetComponent<Animator>());
    delay = GetWorld()->Rng().Range(0.0f, kLongestDelay);
    StartRoutine(AnimDelay());
}

Routine BodyController::AnimDelay() {
    co_await Wait(delay);
    // The handle is read again after the wait, because the Animator may have gone in the meantime;
    // then nothing is switched on.
    if (Animator* animator = BodyAnimator.Get()) {
        animator->SetEnabled(true);
    }
}

void BodyController::OnTriggerEnter(Collider& other) {
    Fire(other, "Sword");
}

void BodyController::OnTriggerLeave(Collider& other) {
    Fire(other, "Run");
}

void BodyController::Fire(const Collider& other, const char* trigger) {
    if (!other.Object().CompareTag(tags::kFoeMark)) {
        return;
    }
    if (Animator* animator = BodyAnimator.Get()) {
        animator->SetTrigger(trigger);
    }
}

}  // namespace kd
