#pragma once
// A scripted finger: pointer events at real times, read from a JSON file.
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
//
// The window's own doings that change the game are events too (a recording has them):
//   {"t": 8.0, "window": "pause"}       the pause key (Esc, P, a phone's back key)
//   {"t": 9.0, "window": "lookAway"}    focus lost, minimised, hidden
//   {"t": 9.5, "window": "background"}  the app about to go to the background
//   {"t": 10.0, "resize": [w, h]}       the drawable's new size in pixels
// and so are the keys the game answers:
//   {"t": 3.0, "key": "F12"}            a picture of the screen (headless: named, then refused)
//   {"t": 4.0, "key": "Esc"}            the pause key, as are "P" and the phone's "Back"
//
// A recording (--record) also names what it takes to play the same run again, all optional:
//   "seed": N, "size": [w, h]        the run's seed and screen size
//   "set": {"money": 500, ...}       the store's values when the run began
//   "dt": s                          every frame's real frame time, or
//   "frameTimes": [s, s, ...]        frame by frame (a windowed run's measured ones)
//   "frames": N                      how many frames the run lasted
// A script that names them plays with them in place of --seed, --size and --dt; its "set" comes
// before the command line's --set, and its "frames" counts when neither --frames nor --seconds
// is given.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/CommandLine.h"
#include "platform/Math.h"

namespace kd {

class InputRecorder;
class World;

/// What the window does to the game between frames, besides the pointer.
enum class WindowAction { TogglePause, LookAway, Background };
/// Does `action` to `world`, as the window does: the pause controller's toggle,
/// World::ApplicationPause, World::ApplicationBackground.
void ApplyWindowAction(World& world, WindowAction action);
/// The action's name in an input script.
const char* WindowActionName(WindowAction action);

/// The keys the game answers, in the window and in a script.
enum class GameKey { F12, Esc, P, Back };
/// The key's name in an input script: "F12", "Esc", "P", "Back".
const char* KeyName(GameKey key);
/// The key named `name`, or nothing for a key the game does not answer.
std::optional<GameKey> KeyNamed(std::string_view name);

class InputScript {
public:
    /// Reads `path`; on a bad file returns nothing and sets `error` (file, place, fault).
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    /// Puts the recorded seed, size, frame time, store values and length into `options`, as
    /// the header above says.
    void ApplyTo(Options& options) const;
    /// The recorded real frame time of frame `frame` (counted from 0), when the script has one.
    std::optional<double> FrameTime(std::uint64_t frame) const;

    /// Feeds into `world` every event due before the frame that starts now: pointer events to
    /// its pointer, window events done at once (and noted on `recorder`, when there is one),
    /// keys handed to `press`.
    void Feed(World& world, InputRecorder* recorder, const std::function<void(GameKey)>& press);
    /// True when every event has been fed.
    bool Done() const { return next_ >= events_.size() && !tapRelease_; }

private:
    enum class Kind { Press, Move, Release, Tap, Window, Resize, Key };
    struct Event {
        double time = 0.0;
        Kind kind = Kind::Press;
        Vec2 position{0.0f};  // pointer events; the new size of a resize
        std::string widget;
        WindowAction action = WindowAction::TogglePause;
        kd::GameKey key = kd::GameKey::F12;
    };
    struct Recorded {
        std::optional<std::uint64_t> seed;
        std::optional<std::pair<int, int>> size;
        std::vector<std::pair<std::string, std::int32_t>> presets;
        std::optional<double> frameTime;
        std::vector<double> frameTimes;
        std::optional<std::uint64_t> frames;
    };
    static bool ReadRecorded(const nlohmann::json& root, const std::string& path, Recorded& out,
                             std::string& error);
    static bool ReadWindowEvent(const nlohmann::json& e, const std::string& where, Event& event,
                                std::string& error);
    void Tap(World& world, const std::string& widget);

    std::vector<Event> events_;  // in time order
    std::size_t next_ = 0;
    std::optional<Vec2> tapRelease_;
    Recorded recorded_;
};

}  // namespace kd
