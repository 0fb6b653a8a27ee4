/*
 * Drives a run frame by frame in a fixed order: scripted input, built-in player, recorder, step,
 * snapshot, level log. Make decides which of the optional parts exist, and Frame passes over the
 * absent ones. What happens between frames goes through WindowAction, PressKey and Resize, which
 * change the world first and then note it on the recorder.
 */
#include "app/RunDriver.h"

#include <cstdio>

#include "app/RunReport.h"
#include "game/UtilScript.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace kd {

std::unique_ptr<RunDriver> RunDriver::Make(const Options& options, std::string& error) {
    // The driver keeps a reference to `options`, not a copy, so the caller's object must outlive
    // it.
    std::unique_ptr<RunDriver> driver(new RunDriver(options));
    if (!options.inputPath.empty()) {
        driver->script_ = InputScript::Load(options.inputPath, error);
        if (!driver->script_) {
            return nullptr;
        }
    }
    if (options.autoplay && options.novice) {
        driver->novice_.emplace(options.seed);
    } else if (options.autoplay) {
        driver->player_.emplace();
    }
    if (!options.recordPath.empty()) {
        driver->recorder_.emplace(options.seed, options.presets);
    }
    if (options.traceEvery > 0) {
        driver->snapshot_.emplace(options.traceEvery);
    }
    return driver;
}

void RunDriver::Frame(World& world, double frameTime) {
    if (script_) {
        // Feed notes window events on the recorder itself, but keys come back through PressKey,
        // which does its own noting.
        script_->Feed(world, recorder_ ? &*recorder_ : nullptr,
                      [this, &world](GameKey key) { PressKey(world, key); });
        // Read before the step, so the count is the index of the frame about to run. A frame
        // without a recorded time keeps the caller's.
        frameTime = script_->FrameTime(world.FrameCount()).value_or(frameTime);
    }
    if (player_) {
        player_->Act(world);
    }
    if (novice_) {
        novice_->Act(world);
    }
    if (recorder_) {
        // Comes after the input and the choice of frame time, so that the recording holds the time
        // the step really gets.
        recorder_->BeforeStep(world, frameTime);
    }
    world.Step(frameTime);
    if (snapshot_) {
        snapshot_->AfterStep(world);
    }
    levels_.Observe(world, options_.autoplay ? stdout : nullptr);
}

void RunDriver::WindowAction(World& world, kd::WindowAction action) {
    // Stops only reports that arrive through this method; a script's own window events are carried
    // out inside Feed.
    if ((script_ || player_ || novice_) && action != kd::WindowAction::TogglePause) {
        return;
    }
    ApplyWindowAction(world, action);
    if (recorder_) {
        recorder_->Note(world, action);
    }
}

void RunDriver::PressKey(World& world, GameKey key) {
    if (key == GameKey::F12) {
        LogLine("screen capture: " + UtilScript::TakeSS(world));
    } else {
        ApplyWindowAction(world, kd::WindowAction::TogglePause);
    }
    if (recorder_) {
        recorder_->NoteKey(world, key);
    }
}

void RunDriver::Resize(World& world, Vec2 size) {
    world.SetScreenSize(size);
    if (recorder_) {
        recorder_->NoteResize(world);
    }
}

bool RunDriver::ShouldStop(const World& world, bool headless) const {
    if (options_.frames || options_.seconds) {
        // Whichever limit is reached first ends the run. The small slack absorbs rounding: ten
        // times 0.1 added up gives 0.9999999999999999, which would otherwise miss a limit of 1
        // second and cost another frame.
        return (options_.frames && world.FrameCount() >= *options_.frames) ||
               (options_.seconds && world.RealTime() + 1e-9 >= *options_.seconds);
    }
    if (!headless) {
        return false;
    }
    if (options_.autoplay) {
        // A win counts only once the next level has loaded its progress, so the run goes on past
        // the win itself.
        return levels_.AnyLost() || levels_.LevelsGoneOn() >= options_.levels;
    }
    return LevelEnded(world);
}

bool RunDriver::Finish(std::string& error) const {
    return !recorder_ || recorder_->Write(options_.recordPath, error);
}

}  // namespace kd
