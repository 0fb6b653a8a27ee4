/*
 * Animates transforms by keeping a list of tweens in start order and writing their values in each
 * Update. The public starters read the object's present pose, fill a Tween and hand it to Add,
 * which ties it to the object's current life. Update advances the time, then Apply eases the
 * progress and writes the property, passing shakes on to ApplyShake. Kill and Update end a tween
 * by clearing its object reference, and Update's last step removes the cleared entries.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/SceneObject.h"

namespace kd {

// Clamping lets a late frame land on the end value: a progress of 1.2 counts as 1. Out-quad gives
// 0.75 at half time.
float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return t * (2.0f - t);
    }
    return t;
}

namespace {
// Two is the least: one move out and one back, and the fade divides by the count less one. A
// vibrato of 10 over 0.25 seconds gives 2.5, rounded to 3.
int ShakeSegments(const ShakeSettings& s) {
    return std::max(2, static_cast<int>(std::lround(static_cast<float>(s.vibrato) * s.duration)));
}
}  // namespace

TweenSystem::TweenSystem(Random& random) : random_(random) {
    tweens_.reserve(1024);
}

// Returns 0 for an object that is not live. LifeCount is stored so that Update can tell this life
// from a later one.
TweenId TweenSystem::Add(Tween tween, SceneObject& object) {
    if (!object.IsLive()) {
        return 0;
    }
    tween.id = nextId_++;
    tween.object = ObjectRef(&object);
    tween.life = object.LifeCount();
    tweens_.push_back(tween);
    return tween.id;
}

TweenId TweenSystem::AddMove(SceneObject& object, Kind kind, Vec3 from, Vec3 to, float duration) {
    Tween t;
    t.kind = kind;
    t.from = from;
    t.to = to;
    t.duration = duration;
    return Add(t, object);
}

TweenId TweenSystem::AddTurn(SceneObject& object, Kind kind, Quat from, Quat to, float duration) {
    Tween t;
    t.kind = kind;
    t.fromRotation = from;
    t.toRotation = to;
    t.duration = duration;
    return Add(t, object);
}

TweenId TweenSystem::MoveTo(SceneObject& object, Vec3 target, float duration) {
    return AddMove(object, Kind::MoveWorld, object.Position(), target, duration);
}

TweenId TweenSystem::MoveLocalTo(SceneObject& object, Vec3 target, float duration) {
    return AddMove(object, Kind::MoveLocal, object.LocalPosition(), target, duration);
}

TweenId TweenSystem::ScaleTo(SceneObject& object, Vec3 target, float duration) {
    return AddMove(object, Kind::Scale, object.LocalScale(), target, duration);
}

TweenId TweenSystem::ScaleXTo(SceneObject& object, float target, float duration) {
    return AddMove(object, Kind::ScaleX, object.LocalScale(), Vec3{target, 0.0f, 0.0f}, duration);
}

TweenId TweenSystem::ScaleZTo(SceneObject& object, float target, float duration) {
    return AddMove(object, Kind::ScaleZ, object.LocalScale(), Vec3{0.0f, 0.0f, target}, duration);
}

TweenId TweenSystem::RotateLocalTo(SceneObject& object, Quat target, float duration) {
    return AddTurn(object, Kind::RotateLocal, object.LocalRotation(), target, duration);
}

TweenId TweenSystem::LookAt(SceneObject& object, Vec3 point, float duration) {
    const Quat from = object.Rotation();
    const Quat to = LookRotation(point - object.Position(), kUp, from);
    return AddTurn(object, Kind::LookAt, from, to, duration);
}

// The present local position becomes the centre and the end point, so a shake started during
// another one centres on the displaced position.
TweenId TweenSystem::ShakePosition(SceneObject& object, const ShakeSettings& settings) {
    Tween t;
    t.kind = Kind::Shake;
    t.from = object.LocalPosition();
    t.duration = settings.duration;
    t.shake = settings;
    t.shake.vibrato = std::max(settings.vibrato, 1);
    t.shake.randomness = std::clamp(settings.randomness, 0.0f, 180.0f);
    return Add(t, object);
}

// The entry stays in the list until the next Update, so the other entries do not move. An unknown
// id, or 0, changes nothing.
void TweenSystem::Kill(TweenId id) {
    for (Tween& tween : tweens_) {
        if (tween.id == id) {
            tween.object = ObjectRef{};
        }
    }
}

bool TweenSystem::IsRunning(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [id](const Tween& tween) {
        return tween.id == id && tween.object.Get() != nullptr;
    });
}

void TweenSystem::Clear() {
    tweens_.clear();
}

void TweenSystem::Update(float deltaTime) {
    for (Tween& tween : tweens_) {
        SceneObject* object = tween.object.Get();
        // A changed LifeCount ends the tween even when the object is live again by now.
        if (object == nullptr || !object->IsLive() || object->LifeCount() != tween.life) {
            tween.object = ObjectRef{};
            continue;
        }
        tween.elapsed += deltaTime;
        if (!Apply(tween, *object)) {
            tween.object = ObjectRef{};
        }
    }
    // Removal waits until the loop is over, and erase_if keeps the order of the rest, so later
    // tweens still write last.
    std::erase_if(tweens_, [](const Tween& tween) { return tween.object.Get() == nullptr; });
}

bool TweenSystem::Apply(Tween& tween, SceneObject& object) {
    // A move or turn of zero duration counts as complete: the first Update writes its end value
    // and ends it.
    const float progress = tween.duration > 0.0f ? tween.elapsed / tween.duration : 1.0f;
    const float e = Evaluate(kDefaultEase, progress);
    switch (tween.kind) {
        case Kind::MoveWorld:
            object.SetPosition(glm::mix(tween.from, tween.to, e));
            break;
        case Kind::MoveLocal:
            object.SetLocalPosition(glm::mix(tween.from, tween.to, e));
            break;
        case Kind::RotateLocal:
            object.SetLocalRotation(SlerpShortest(tween.fromRotation, tween.toRotation, e));
            break;
        case Kind::LookAt:
            object.SetRotation(SlerpShortest(tween.fromRotation, tween.toRotation, e));
            break;
        case Kind::Scale:
            object.SetLocalScale(glm::mix(tween.from, tween.to, e));
            break;
        case Kind::ScaleX: {
            // Starts from the scale as it is now, so y and z keep what another tween wrote earlier
            // in the same Update.
            Vec3 scale = object.LocalScale();
            scale.x = glm::mix(tween.from.x, tween.to.x, e);
            object.SetLocalScale(scale);
            break;
        }
        case Kind::ScaleZ: {
            Vec3 scale = object.LocalScale();
            scale.z = glm::mix(tween.from.z, tween.to.z, e);
            object.SetLocalScale(scale);
            break;
        }
        case Kind::Shake:
            ApplyShake(tween, object);
            break;
    }
    return progress < 1.0f;
}

// A shake is a chain of straight moves between offsets, vibrato of them per second; the last
// one returns to the start, so the shake ends exactly where it began.
void TweenSystem::ApplyShake(Tween& tween, SceneObject& object) {
    const ShakeSettings& s = tween.shake;
    const int segments = ShakeSegments(s);
    const float segmentLength = s.duration / static_cast<float>(segments);
    const float clamped = std::min(tween.elapsed, s.duration);
    // At the very end the division gives the segment count, one past the last index, hence the
    // limit. With ten segments of 0.1 seconds, 0.25 seconds falls in segment 2, halfway through.
    const int segment = std::min(segments - 1, static_cast<int>(clamped / segmentLength));
    // shakeIndex starts at -1, so the first pass sets out from a zero offset. A long frame still
    // steps through the segments it skipped, as each direction builds on the one before.
    while (tween.shakeIndex < segment) {
        ++tween.shakeIndex;
        tween.shakeFrom = tween.shakeTo;
        tween.shakeTo = tween.shakeIndex == segments - 1 ? Vec3{0.0f}
                                                         : NextShakeOffset(tween, tween.shakeIndex);
    }
    const float within = (clamped - static_cast<float>(segment) * segmentLength) / segmentLength;
    Vec3 offset = tween.elapsed >= s.duration
                      ? Vec3{0.0f}
                      : glm::mix(tween.shakeFrom, tween.shakeTo, std::clamp(within, 0.0f, 1.0f));
    if (s.snapping) {
        offset = glm::round(offset);
    }
    object.SetLocalPosition(tween.from + offset);
}

Vec3 TweenSystem::NextShakeOffset(Tween& tween, int index) {
    const ShakeSettings& s = tween.shake;
    const int segments = ShakeSegments(s);
    if (index == 0) {
        tween.shakeDirection = random_.OnUnitSphere();
    } else {
        // Harmonic shakes swing back across the start; full ones wander from the last direction.
        const Vec3 base =
            s.mode == ShakeRandomness::Harmonic ? -tween.shakeDirection : tween.shakeDirection;
        // The cross product is perpendicular to base, so the rotation turns the direction by the
        // full angle drawn.
        Vec3 axis = glm::cross(base, random_.OnUnitSphere());
        const float turn = random_.Range(0.0f, s.randomness);
        tween.shakeDirection = SafeNormalize(AngleAxis(turn, axis) * base);
        if (tween.shakeDirection == Vec3{0.0f}) {
            tween.shakeDirection = base;
        }
    }
    // With ten segments the fade runs from 1 at index 0 to 1/9 at index 8; ApplyShake sets the
    // last offset to zero itself.
    const float fade =
        s.fadeOut ? 1.0f - static_cast<float>(index) / static_cast<float>(segments - 1) : 1.0f;
    return tween.shakeDirection * s.strength * fade;
}

}  // namespace kd
