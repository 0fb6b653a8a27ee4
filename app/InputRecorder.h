#pragma once
// --record: writes what a run's pointer did as an input script that plays the same run again,
// windowed or headless, on any processor (see InputScript.h for the format).
//
// Every event the frame takes in is kept, whoever fed it (the window, a script, the built-in
// player), and the window's pauses and resizes, at the real time of the frame that took them,
// together with the seed, the screen size, the store's values when the run began and every frame's
// real frame time.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/InputScript.h"
#include "platform/Math.h"
#include "platform/Pointer.h"

namespace kd {

class World;

class InputRecorder {
public:
    /// Records a run with seed `seed` that began on a store holding `storeValues`.
    InputRecorder(std::uint64_t seed,
                  std::vector<std::pair<std::string, std::int32_t>> storeValues);

    /// Keeps the pointer events queued for the frame about to be stepped by `frameTime`. Call
    /// after all of the frame's input, just before World::Step.
    void BeforeStep(const World& world, double frameTime);
    /// Keeps the window's `action`, done to the world before the next step.
    void Note(const World& world, WindowAction action);
    /// Keeps the press of `key`, answered before the next step.
    void NoteKey(const World& world, GameKey key);
    /// Keeps the world's new screen size, set before the next step.
    void NoteResize(const World& world);
    /// Writes the script to `path`; false with `error` set (the path, the fault) when it cannot.
    bool Write(const std::string& path, std::string& error) const;

private:
    struct TimedEvent {
        double time = 0.0;
        const char* kind = "";       // the event's key in the script
        Vec2 value{0.0f};            // a position or a size
        const char* word = nullptr;  // instead of `value`: a window action's or a key's name
    };

    std::uint64_t seed_;
    std::vector<std::pair<std::string, std::int32_t>> storeValues_;
    Vec2 size_{0.0f};
    std::vector<double> frameTimes_;
    std::vector<TimedEvent> events_;
};

}  // namespace kd
