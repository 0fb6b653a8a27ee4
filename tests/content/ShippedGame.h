#pragma once
// The shipped game in a test: the data folder loaded once, a store in memory, a world stepped at
// 1/60 s with the built-in player, taps on shown widgets, and the run's trace read back.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSetup.h"
#include "autoplay/Autoplayer.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"
#include "tests/support/TempFolder.h"

namespace kd::test {

using Json = nlohmann::json;

class ShippedGame {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    /// The main scene loaded, seeded with `seed`.
    explicit ShippedGame(std::uint64_t seed);

    /// One frame, with the built-in player acting before it when `play` is set.
    void Frame(bool play = true);
    /// Frames while `more` holds, at most `limit`; the number stepped.
    template <class Condition>
    int FramesWhile(Condition more, int limit, bool play = true) {
        int stepped = 0;
        while (stepped < limit && more()) {
            Frame(play);
            ++stepped;
        }
        return stepped;
    }
    /// Presses the centre of the live widget called `name`, steps, releases there and steps
    /// again: two frames, without the player. False when no such widget is shown.
    bool Tap(std::string_view name);

    PreferenceStore store{""};
    World world;
    Autoplayer player;

    /// The data folder, read once for all tests.
    static const GameSetup& Setup();
};

/// The trace of what runs while this object lives, read back by Lines.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    /// Closes the trace and returns its lines, parsed.
    std::vector<Json> Lines();

private:
    TempFolder folder_{"keepdash-trace"};
    bool open_ = false;
};

/// The lines of `trace` whose "event" is `event`.
std::vector<Json> Events(const std::vector<Json>& trace, std::string_view event);

}  // namespace kd::test
