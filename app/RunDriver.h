#pragma once
// What both runners do around each frame: feed the input script or the built-in player, record
// the pointer for --record, watch the levels go by, and decide when the run is over.
//
// A run stops at --frames or --seconds when given. Otherwise a windowed run goes on until the
// window closes; a headless run stops when the level is won or lost, and with --autoplay when a
// level is lost or --levels levels have been won and left for the next.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/LevelLog.h"
#include "app/TraceSnapshot.h"
#include "autoplay/Autoplayer.h"
#include "autoplay/NovicePlayer.h"

namespace kd {

class World;

class RunDriver {
public:
    /// Reads the input script of `options`, if any; on a bad one returns null with `error` set.
    static std::unique_ptr<RunDriver> Make(const Options& options, std::string& error);

    /// Runs one frame, after the window's events: this frame's pointer events, the step by the
    /// script's recorded frame time or else by `frameTime`, the recording, the levels' log.
    void Frame(World& world, double frameTime);
    /// Does the window's `action` to `world` between frames, and records it. A run that a
    /// script or the built-in player drives leaves out the looked-away and background reports:
    /// they are the desktop's, not the run's (another window of the display would pause it).
    void WindowAction(World& world, kd::WindowAction action);
    /// Answers `key` between frames, as the window does, and records it: the pause keys toggle
    /// the pause, F12 asks for a picture (UtilScript::TakeSS), which a headless run refuses.
    void PressKey(World& world, GameKey key);
    /// Gives `world` the window's new screen size `size` between frames, and records it.
    void Resize(World& world, Vec2 size);
    /// True when the run should end, by the rules above; `headless` picks the default.
    bool ShouldStop(const World& world, bool headless) const;
    /// The levels seen so far (LevelLog::Levels).
    std::vector<LevelRecord> Levels(const World& world) const { return levels_.Levels(world); }
    /// Ends the run: writes the recording, when one was asked for. False with `error` set when
    /// it could not be written.
    bool Finish(std::string& error) const;

private:
    explicit RunDriver(const Options& options) : options_(options) {}

    const Options& options_;
    std::optional<InputScript> script_;
    std::optional<Autoplayer> player_;
    std::optional<NovicePlayer> novice_;
    std::optional<InputRecorder> recorder_;
    std::optional<TraceSnapshot> snapshot_;
    LevelLog levels_;
};

}  // namespace kd
