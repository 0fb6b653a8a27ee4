#pragma once
// A scripted finger for headless runs: pointer events at real times, read from a JSON file.
//
//   {"events": [
//     {"t": 1.0, "press": [270, 300]},
//     {"t": 1.1, "move": [270, 450]},
//     {"t": 1.2, "release": [270, 450]},
//     {"t": 5.0, "tap": "Upgrade Button"}
//   ]}
//
// Positions are screen pixels with y upward. A tap presses at the centre of the shown widget
// with that object name and releases there in the next frame. Each event goes to the first
// frame that starts at or after its time.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace kd {

class World;

class InputScript {
public:
    /// Reads `path`; on a bad file returns nothing and sets `error` (file, place, fault).
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    /// Feeds into `world`'s pointer every event due before the frame that starts now.
    void Feed(World& world);
    /// True when every event has been fed.
    bool Done() const { return next_ >= events_.size() && !tapRelease_; }

private:
    enum class Kind { Press, Move, Release, Tap };
    struct Event {
        double time = 0.0;
        Kind kind = Kind::Press;
        Vec2 position{0.0f};
        std::string widget;
    };
    void Tap(World& world, const std::string& widget);

    std::vector<Event> events_;  // in time order
    std::size_t next_ = 0;
    std::optional<Vec2> tapRelease_;
};

}  // namespace kd
