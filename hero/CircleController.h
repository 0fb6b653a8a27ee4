#pragma once
// The attack circle: a ring on the field that is the level's life gauge. It shrinks steadily,
// grows back a little (never past its starting size) when an enemy is cut down, shrinks when the
// castle is hit, and loses the level when its width falls below 5.

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace kd {

class MeshRenderer;

class CircleController final : public Behaviour {
    KD_COMPONENT(CircleController)

public:
    /// The ring of the current scene; the latest one to take its first frame.
    static inline Ref<CircleController> instance;

    /// Width below which the level is lost.
    static constexpr float kLoseWidth = 5.0f;
    /// Units per second of scaled time that x and z shrink by.
    static constexpr float kShrinkRate = 0.1f;

    /// Scales x and z to `value` times their size now (never past the starting size) over
    /// 0.2 s and flashes `color` for 0.2 s.
    void Scaling(float value, Color color);
    /// Flashes `color` for 0.2 s without a size change.
    void ColorChange(Color color);
    /// While held the ring keeps its size: it does not shrink with time (the tutorial holds it
    /// while its throw's hint waits); kills and hits still scale it.
    void SetHeld(bool held) { _held = held; }
    bool Held() const { return _held; }

    /// Records the starting size and registers the instance.
    void OnFirstFrame() override;
    /// Sets the loss below the width limit, then shrinks.
    void OnFrame() override;

    void VisitFields(FieldVisitor& v) override;

    Ref<MeshRenderer> mesh;

private:
    Routine ScaleUpping(Vec3 scaleFirst, float value);
    Routine ColorChanging(Color color);

    Vec3 _scaleLimit{0.0f};
    bool _held = false;
    double _tracedSecond = 0.0;  // the last whole second of scaled time the trace has a line for
    Vec3 _upsScale{0.0f};
};

}  // namespace kd
