#pragma once
// The built-in player's hand on the pointer. A tap is a press and, the next frame, its release;
// a drag is a press, the next frame a move to its end, and the frame after its release. After
// each the hand rests a person's reaction time, and after a tap a throw waits a little longer,
// so that a drag never starts on the screen a tap has just changed.

#include "platform/Math.h"

namespace kd {

class Pointer;
class World;

/// Tunable pace of the hand.
struct HandRules {
    int framesBetweenActions = 6;  ///< a person's reaction time between two actions
    float tapLockSeconds = 0.25f;  ///< scaled seconds after a tap before a throw starts
};

class PointerHand {
public:
    explicit PointerHand(const HandRules& rules) : rules_(rules) {}

    /// Carries the gesture under way on by a frame, or counts down the rest after one; false
    /// when the hand is free to start another.
    bool Continue(World& world);
    /// Presses at `at`; the release follows next frame.
    void Tap(Pointer& pointer, Vec2 at);
    /// Presses at `start`; the move to `end` and the release follow.
    void Drag(Pointer& pointer, Vec2 start, Vec2 end);
    /// Rests a reaction time before the next action.
    void Rest() { wait_ = rules_.framesBetweenActions; }
    /// Whether a throw may start at `time` (scaled seconds): the lock after a tap is over.
    bool MayThrow(double time) const { return time >= noThrowBefore_; }

private:
    enum class Phase { Free, Dragging, Releasing, TapReleasing };

    HandRules rules_;
    Phase phase_ = Phase::Free;
    Vec2 tapAt_{0.0f};
    Vec2 dragEnd_{0.0f};
    int wait_ = 0;
    double noThrowBefore_ = 0.0;
};

}  // namespace kd
