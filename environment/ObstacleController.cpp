/*
 * Shows and hides one patch in an endless routine. StartObstacleLoop waits out `_delay` once and
 * hands over to ObstacleLoop, which alternates Appear and Vanish with scale tweens and waits
 * between them.
 */
#include "environment/ObstacleController.h"

#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace kd {

namespace {
constexpr float kPopSeconds = 0.2f;
constexpr float kSettleSeconds = 0.1f;
constexpr float kShownSeconds = 10.0f;
constexpr float kHiddenSeconds = 20.0f;
constexpr float kPopScale = 1.4f;
// Whole degrees from 0 to 359 for the patch's own heading.
constexpr int kPatchHeadings = 360;
}  // namespace

void ObstacleController::VisitFields(FieldVisitor& v) {
    v("angles", angles).NotEmpty();
    v("_currentAngles", _currentAngles);
    v("_obs", _obs).Required();
    v("_delay", _delay);
    // Stored as its number (Dirt 0, Water 1), as the kinds are numbered.
    int type = static_cast<int>(obstacleType);
    v("obstacleType", type).Within(0, 1);
    obstacleType = static_cast<ObstacleType>(type);
}

void ObstacleController::OnFirstFrame() {
    StartRoutine(StartObstacleLoop());
}

Routine ObstacleController::StartObstacleLoop() {
    co_await Wait(_delay);
    StartRoutine(ObstacleLoop());
}

Routine ObstacleController::ObstacleLoop() {
    TweenSystem& tweens = GetWorld()->Tweens();
    for (;;) {
        // The patch is looked up anew each cycle, and the loop ends if it is gone.
        SceneObject* patch = _obs.Get();
        if (patch == nullptr) {
            co_return;
        }
        Appear(*patch);
        tweens.ScaleTo(*patch, Vec3{kPopScale}, kPopSeconds);
        co_await Wait(kPopSeconds);
        tweens.ScaleTo(*patch, Vec3{1.0f}, kSettleSeconds);
        // This wait starts together with the settling tween, so a full cycle lasts 0.2 + 10 + 20 =
        // 30.2 s.
        co_await Wait(kShownSeconds);
        Vanish(*patch);
        co_await Wait(kHiddenSeconds);
    }
}

void ObstacleController::Appear(SceneObject& patch) {
    Random& random = GetWorld()->Rng();
    _currentAngles =
        angles[static_cast<std::size_t>(random.Range(0, static_cast<int>(angles.size())))];
    // The controller turns first, because turning it afterwards would also turn the child patch
    // away from its own heading.
    Object().SetRotation(AngleAxis(_currentAngles, kUp));
    patch.SetRotation(AngleAxis(static_cast<float>(random.Range(0, kPatchHeadings)), kUp));
    patch.SetActive(true);
}

void ObstacleController::Vanish(SceneObject& patch) {
    // Appear does not touch the scale, so this zero is what the next pop grows from.
    patch.SetLocalScale(Vec3{0.0f});
    patch.SetRotation(IdentityRotation());
    patch.SetActive(false);
}

}  // namespace kd
