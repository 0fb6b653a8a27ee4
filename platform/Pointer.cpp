/*
 * Queues pointer events as they arrive and applies them in order in BeginFrame, which turns them
 * into the state for that frame. A press and release between two frames are thus both reported,
 * with held_ left false.
 */
#include "platform/Pointer.h"

namespace kd {

void Pointer::Press(Vec2 position) {
    queue_.push_back({Type::Press, position});
}
void Pointer::Move(Vec2 position) {
    queue_.push_back({Type::Move, position});
}
void Pointer::Release(Vec2 position) {
    queue_.push_back({Type::Release, position});
}

void Pointer::BeginFrame() {
    wentDown_ = false;
    cameUp_ = false;
    bool releasedThisFrame = false;
    for (const Event& event : queue_) {
        position_ = event.position;
        switch (event.type) {
            case Type::Press:
                // A second press while already down moves position_ but keeps the first
                // pressPosition_.
                if (!down_) {
                    down_ = true;
                    wentDown_ = true;
                    ignoreRelease_ = false;
                    pressPosition_ = event.position;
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
                        releasePosition_ = event.position;
                    }
                    ignoreRelease_ = false;
                }
                break;
        }
    }
    queue_.clear();
    // After a release and a new press in one frame, held_ stays false until the next BeginFrame.
    held_ = down_ && !ignoreRelease_ && !releasedThisFrame;
}

void Pointer::ForgetPress() {
    if (down_) {
        // The release of this press will raise no cameUp_; the mark is cleared by that release.
        ignoreRelease_ = true;
    }
    held_ = false;
    wentDown_ = false;
    cameUp_ = false;
}

}  // namespace kd
