#pragma once
// How far a pixel of drag throws the hero, learnt from the throws made so far, so that a
// stronger sword, a heavier hero or another screen is taken in stride. A throw teaches only when
// nothing on its predicted path stopped him and he went at least half as far as expected; each
// such throw moves the figure halfway to what it measured.

#include "platform/Math.h"

namespace kd {

class DragLearner {
public:
    /// `firstUnitsPerPixel`: the figure before any throw is measured.
    explicit DragLearner(float firstUnitsPerPixel) : unitsPerPixel_(firstUnitsPerPixel) {}

    /// Units a pixel of drag throws the hero, as learnt so far.
    float UnitsPerPixel() const { return unitsPerPixel_; }
    /// Notes a throw made from `from` along `direction` (length 1) with a drag of `dragPixels`;
    /// `free` when nothing on its predicted path stops him early.
    void Thrown(Vec2 from, Vec2 direction, float dragPixels, bool free);
    /// Learns from the last throw, once, now that the hero has stopped at `hero`.
    void Learn(Vec2 hero);
    /// Forgets the last throw: the hero is gone.
    void Forget() { pending_ = false; }

private:
    float unitsPerPixel_;
    Vec2 from_{0.0f};
    Vec2 direction_{0.0f};
    float dragPixels_ = 0.0f;
    float expected_ = 0.0f;
    bool free_ = false;
    bool pending_ = false;
};

}  // namespace kd
