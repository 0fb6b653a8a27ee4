#pragma once
// What both runners do around each frame: feed the input script or the built-in player, watch
// the levels go by, and decide when the run is over.
//
// A run stops at --frames or --seconds when given. Otherwise a windowed run goes on until the
// window closes; a headless run stops when the level is won or lost, and with --autoplay when a
// level is lost or --levels levels have been won and left for the next.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/LevelLog.h"
#include "autoplay/Autoplayer.h"

namespace kd {

class World;

class RunDriver {
public:
    /// Reads the input script of `options`, if any; on a bad one returns null with `error` set.
    static std::unique_ptr<RunDriver> Make(const Options& options, std::string& error);

    /// Feeds this frame's pointer events. Call before World::Step.
    void BeforeFrame(World& world);
    /// Watches the levels. Call after World::Step.
    void AfterFrame(const World& world);
    /// True when the run should end, by the rules above; `headless` picks the default.
    bool ShouldStop(const World& world, bool headless) const;
    /// The levels seen so far (LevelLog::Levels).
    std::vector<LevelRecord> Levels(const World& world) const { return levels_.Levels(world); }

private:
    explicit RunDriver(const Options& options) : options_(options) {}

    const Options& options_;
    std::optional<InputScript> script_;
    std::optional<Autoplayer> player_;
    LevelLog levels_;
};

}  // namespace kd
