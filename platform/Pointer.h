#pragma once
// The primary pointer (mouse left button or first touch), in screen pixels with y upward.
//
// Events are queued as they come (from the window or an input script) and become the frame's
// state in the input phase. "Held" includes the frame of the press and excludes the frame of the
// release; a press and a release within one frame report both; a release whose press came before
// the current scene was loaded is not reported.

#include <limits>
#include <vector>

#include "platform/Math.h"

namespace kd {

class Pointer {
public:
    enum class Type { Press, Move, Release };
    struct Event {
        Type type;
        Vec2 position;
    };

    Pointer() { queue_.reserve(64); }

    // ---- feeding (window, scripts) --------------------------------------------------------

    void Press(Vec2 position);
    void Move(Vec2 position);
    void Release(Vec2 position);
    /// The events fed since the last BeginFrame, in order: what the next frame takes in.
    const std::vector<Event>& Queued() const { return queue_; }

    // ---- reading (game) -------------------------------------------------------------------

    /// The pointer went down this frame.
    bool WentDown() const { return wentDown_; }
    /// The pointer came up this frame.
    bool CameUp() const { return cameUp_; }
    /// The pointer is down this frame (see the edge rules above).
    bool Held() const { return held_; }
    /// Where the pointer is (or was last), in pixels, y upward.
    Vec2 Position() const { return position_; }
    /// Where this frame's press happened, valid when WentDown().
    Vec2 PressPosition() const { return pressPosition_; }
    /// Where this frame's release happened, valid when CameUp().
    Vec2 ReleasePosition() const { return releasePosition_; }

    // ---- the world's frame ----------------------------------------------------------------

    /// Turns the queued events into this frame's state, each position held on the screen, from
    /// (0, 0) to `screen` (one off it, such as a script's 3e38, would make a throw of no number).
    void BeginFrame(Vec2 screen = Vec2{std::numeric_limits<float>::max()});
    /// Forgets a press in progress, so that its release is not reported (scene loads).
    void ForgetPress();

private:
    std::vector<Event> queue_;
    Vec2 position_{0.0f};
    Vec2 pressPosition_{0.0f};
    Vec2 releasePosition_{0.0f};
    bool down_ = false;  // physically down after the last event
    bool ignoreRelease_ = false;
    bool wentDown_ = false;
    bool cameUp_ = false;
    bool held_ = false;
};

}  // namespace kd
