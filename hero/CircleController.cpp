#include "hero/CircleController.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "gamebase/GameSounds.h"
#include "platform/Sound.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/graphics/MeshRenderer.h"

namespace kd {

namespace {
constexpr float kChangeSeconds = 0.2f;
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

void CircleController::OnFirstFrame() {
    _scaleLimit = Object().LocalScale();
    _tracedSecond = std::floor(GetWorld()->Time());
    instance = this;
}

void CircleController::OnFrame() {
    Vec3 scale = Object().LocalScale();
    // A level won stays won, however long its win screen waits (a save that failed, say).
    if (scale.x < kLoseWidth && GameManager::instance && !GameManager::instance->Win) {
        if (GameManager::instance->Raise(GameManager::instance->Lost, "Lost")) {
            SoundSystem::Play(*GetWorld(), sounds::kLose);
        }
    }
    const float shrink = _held ? 0.0f : kShrinkRate * GetWorld()->DeltaTime();
    scale.x -= shrink;
    scale.z -= shrink;
    Object().SetLocalScale(scale);
    // Counted against the last traced second, not the frame's time step: the clock adds the
    // step in double, the step itself is a float, and the two can disagree at a whole second.
    const double second = std::floor(GetWorld()->Time());
    if (second > _tracedSecond) {
        _tracedSecond = second;
        TraceEvent("circle").Field("x", scale.x);
    }
}

void CircleController::Scaling(float value, Color color) {
    if (TraceEvent e{"scaling"}) {
        e.Field("value", value).Field("color", color).Field("scale", Object().LocalScale());
    }
    StartRoutine(ScaleUpping(Object().LocalScale(), value));
    StartRoutine(ColorChanging(color));
}

void CircleController::ColorChange(Color color) {
    StartRoutine(ColorChanging(color));
}

Routine CircleController::ScaleUpping(Vec3 scaleFirst, float value) {
    // With x at 10, a value of 1.2 and a starting width of 11, the target of 12 is cut to 11. The
    // lower clamp keeps a negative value from turning the ring inside out; y is left as it is.
    _upsScale = scaleFirst * value;
    TweenSystem& tweens = GetWorld()->Tweens();
    tweens.ScaleXTo(Object(), std::clamp(_upsScale.x, 0.0f, _scaleLimit.x), kChangeSeconds);
    tweens.ScaleZTo(Object(), std::clamp(_upsScale.z, 0.0f, _scaleLimit.z), kChangeSeconds);
    co_await Wait(kChangeSeconds);
}

Routine CircleController::ColorChanging(Color color) {
    mesh->SetColor(color);
    co_await Wait(kChangeSeconds);
    mesh->SetColor(kWhite);
}

void CircleController::VisitFields(FieldVisitor& v) {
    v("mesh", mesh);
}

}  // namespace kd
