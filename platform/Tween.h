#pragma once
// Tweens: values of a scene object's transform animated over a duration of scaled time.
//
// Every tween writes in the frame's tween phase, from the frame it was started in; several may
// drive one property, the one started later writing last. A tween ends when its duration is
// over, when killed, when its object stops being live (or is freed), and never writes after that.
// All tweens share one easing curve, kDefaultEase (out-quad: fast start, gentle arrival).

#include <cstdint>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace kd {

class Random;

/// Identifies one tween; 0 is none.
using TweenId = std::uint64_t;

enum class Ease { Linear, OutQuad };
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// How a shake picks each new direction.
enum class ShakeRandomness {
    Harmonic,  ///< each direction turns at most `randomness` degrees from the previous one
    Full,      ///< each direction is drawn freely within `randomness` degrees of a fresh one
};

/// Settings of a position shake.
struct ShakeSettings {
    float duration = 1.0f;
    Vec3 strength{1.0f};       ///< largest offset along each axis
    int vibrato = 10;          ///< shakes per second
    float randomness = 90.0f;  ///< degrees, 0 to 180
    bool snapping = false;     ///< offsets rounded to whole units
    bool fadeOut = true;       ///< strength falls to zero by the end
    ShakeRandomness mode = ShakeRandomness::Harmonic;
};

/// Runs the tweens of one world. Owned by World.
class TweenSystem {
public:
    explicit TweenSystem(Random& random);

    /// Moves the world position to `target`.
    TweenId MoveTo(SceneObject& object, Vec3 target, float duration);
    /// Moves the local position to `target`.
    TweenId MoveLocalTo(SceneObject& object, Vec3 target, float duration);
    /// Turns the local rotation to `target` the shortest way.
    TweenId RotateLocalTo(SceneObject& object, Quat target, float duration);
    /// Turns the object so that it faces `point` (fixed now) with world up as up.
    TweenId LookAt(SceneObject& object, Vec3 point, float duration);
    /// Scales all axes to `target`.
    TweenId ScaleTo(SceneObject& object, Vec3 target, float duration);
    /// Scales the local x axis alone (y and z are not written).
    TweenId ScaleXTo(SceneObject& object, float target, float duration);
    /// Scales the local z axis alone.
    TweenId ScaleZTo(SceneObject& object, float target, float duration);
    /// Shakes the local position about where it is now, and ends there.
    TweenId ShakePosition(SceneObject& object, const ShakeSettings& settings);

    /// Ends a tween where it stands, without a last write.
    void Kill(TweenId id);
    /// True while the tween has not ended.
    bool IsRunning(TweenId id) const;
    /// Advances every tween by `deltaTime` of scaled time and writes its value.
    void Update(float deltaTime);
    /// Ends every tween.
    void Clear();
    /// Number of tweens that have not ended.
    std::size_t Count() const { return tweens_.size(); }

private:
    enum class Kind { MoveWorld, MoveLocal, RotateLocal, LookAt, Scale, ScaleX, ScaleZ, Shake };
    struct Tween {
        TweenId id = 0;
        Kind kind = Kind::MoveWorld;
        ObjectRef object;
        std::uint32_t life = 0;
        float duration = 0.0f;
        float elapsed = 0.0f;
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        Quat fromRotation = IdentityRotation();
        Quat toRotation = IdentityRotation();
        // shake
        ShakeSettings shake;
        Vec3 shakeDirection{0.0f};
        int shakeIndex = -1;
        Vec3 shakeFrom{0.0f};
        Vec3 shakeTo{0.0f};
    };
    TweenId Add(Tween tween, SceneObject& object);
    TweenId AddMove(SceneObject& object, Kind kind, Vec3 from, Vec3 to, float duration);
    TweenId AddTurn(SceneObject& object, Kind kind, Quat from, Quat to, float duration);
    bool Apply(Tween& tween, SceneObject& object);
    void ApplyShake(Tween& tween, SceneObject& object);
    Vec3 NextShakeOffset(Tween& tween, int index);

    Random& random_;
    std::vector<Tween> tweens_;  // start order
    TweenId nextId_ = 1;
};

/// The default easing curve at `t` in 0..1.
float Evaluate(Ease ease, float t);

}  // namespace kd
