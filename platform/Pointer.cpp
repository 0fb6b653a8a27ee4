/*
 * Queues pointer events as they arrive and folds them into per-frame state in BeginFrame.
 * wentDown_ and cameUp_ are reset on each call, while down_ and ignoreRelease_ carry over between
 * frames.
 */
#include "platform/Pointer.h"

#include <algorithm>

namespace kd {
namespace {

// Not-a-number, too, lands at 0.
float HeldWithin(float value, float highest) {
    return value > 0.0f ? std::min(value, highest) : 0.0f;
}

}  // namespace

void Pointer::Press(Vec2 position) {
    queue_.push_back({Type::Press, position});
}
void Pointer::Move(Vec2 position) {
    queue_.push_back({Type::Move, position});
}
void Pointer::Release(Vec2 position) {
    queue_.push_back({Type::Release, position});
}

void Pointer::BeginFrame(Vec2 screen) {
    wentDown_ = false;
    cameUp_ = false;
    bool releasedThisFrame = false;
    for (const Event& event : queue_) {
        const Vec2 at{HeldWithin(event.position.x, screen.x),
                      HeldWithin(event.position.y, screen.y)};
        position_ = at;
        switch (event.type) {
            case Type::Press:
                // A second press while already down is ignored, so pressPosition_ keeps the first
                // one.
                if (!down_) {
                    down_ = true;
                    wentDown_ = true;
                    ignoreRelease_ = false;
                    pressPosition_ = at;
                }
                break;
            case Type::Move:
                break;
            case Type::Release:
                if (down_) {
                    down_ = false;
                    if (!ignoreRelease_) {
                        cameUp_ = true;
                        releasedThisFrame = true;
                        releasePosition_ = at;
                    }
                    ignoreRelease_ = false;
                }
                break;
        }
    }
    queue_.clear();
    // After a release and a new press in one frame, down_ is true but held_ stays false until the
    // next frame.
    held_ = down_ && !ignoreRelease_ && !releasedThisFrame;
}

void Pointer::ForgetPress() {
    if (down_) {
        // down_ stays set, so the coming release is consumed without raising cameUp_.
        ignoreRelease_ = true;
    }
    held_ = false;
    wentDown_ = false;
    cameUp_ = false;
}

}  // namespace kd
