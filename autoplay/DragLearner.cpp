/*
 * Pairs each throw with the place where the hero came to rest and corrects the units-per-pixel
 * figure from it.
 */
#include "autoplay/DragLearner.h"

namespace kd {

namespace {

constexpr float kLearningRate = 0.5f;  // weight of the newest throw in the learnt figure

}  // namespace

void DragLearner::Thrown(Vec2 from, Vec2 direction, float dragPixels, bool free) {
    from_ = from;
    direction_ = direction;
    dragPixels_ = dragPixels;
    expected_ = dragPixels * unitsPerPixel_;
    free_ = free;
    pending_ = true;
}

void DragLearner::Learn(Vec2 hero) {
    if (!pending_) {
        return;
    }
    pending_ = false;
    const float travelled = glm::dot(hero - from_, direction_);
    if (free_ && travelled > 0.5f * expected_) {
        // At 0.02 units per pixel a 100 pixel drag expects 2 units; travelling 1.5 measures 0.015
        // and gives 0.0175.
        const float measured = travelled / dragPixels_;
        unitsPerPixel_ += (measured - unitsPerPixel_) * kLearningRate;
    }
}

}  // namespace kd
