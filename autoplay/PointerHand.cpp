/*
 * Spreads a gesture over frames, one pointer event each: Tap or Drag sends the press and sets the
 * phase, and later calls of Continue send the rest. Call either only after Continue has returned
 * false, as a new press overwrites the phase of one under way.
 */
#include "autoplay/PointerHand.h"

#include "platform/World.h"

namespace kd {

bool PointerHand::Continue(World& world) {
    Pointer& pointer = world.Input();
    switch (phase_) {
        case Phase::Dragging:
            pointer.Move(dragEnd_);
            phase_ = Phase::Releasing;
            return true;
        case Phase::Releasing:
            pointer.Release(dragEnd_);
            phase_ = Phase::Free;
            Rest();
            return true;
        case Phase::TapReleasing:
            pointer.Release(tapAt_);
            phase_ = Phase::Free;
            Rest();
            noThrowBefore_ = world.Time() + rules_.tapLockSeconds;
            return true;
        case Phase::Free:
            break;
    }
    // With framesBetweenActions at 6, the six calls after a release return true and the seventh
    // frees the hand.
    if (wait_ > 0) {
        --wait_;
        return true;
    }
    return false;
}

void PointerHand::Tap(Pointer& pointer, Vec2 at) {
    tapAt_ = at;
    pointer.Press(at);
    phase_ = Phase::TapReleasing;
}

void PointerHand::Drag(Pointer& pointer, Vec2 start, Vec2 end) {
    dragEnd_ = end;
    pointer.Press(start);
    phase_ = Phase::Dragging;
}

}  // namespace kd
