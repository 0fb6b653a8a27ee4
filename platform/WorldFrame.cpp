/*
 * Runs one frame of the world and keeps the settings that shape it. Step sets the clocks, then
 * runs input, first-frame steps, physics, frame steps, routines and tweens in that order, and
 * EndFrame cleans up; a paused frame has only input and cleanup. The behaviour lists may hold null
 * slots until EndFrame closes them, so the loops skip nulls. A requested scene is loaded last,
 * when no step loop is running over the old one.
 */
#include "platform/World.h"

#include <algorithm>

#include "platform/Behaviour.h"
#include "platform/Trace.h"

namespace kd {
namespace {

// Sums of frame times drift by rounding; a step due "now" must not slip a frame.
constexpr double kStepTolerance = 1e-9;

}  // namespace

void World::SetTimeScale(float scale) {
    const float clamped = std::max(scale, 0.0f);
    if (clamped != timeScale_) {
        TraceEvent("timeScale").Field("value", clamped);
    }
    timeScale_ = clamped;
}

void World::SetPhysicsStep(float seconds) {
    // A step of 0 would keep the loop in RunPhysics from ending, so 0 and less are ignored and the
    // old step stays.
    if (seconds <= 0.0f) {
        return;
    }
    if (seconds != physicsStep_) {
        TraceEvent("physicsStep").Field("value", seconds);
    }
    physicsStep_ = seconds;
}

void World::SetPaused(bool paused) {
    if (paused != paused_) {
        TraceEvent("pause").Field("value", paused);
    }
    // Takes effect at the next BeginFrame; a frame under way runs to its end.
    paused_ = paused;
}

void World::Step(double realSeconds) {
    BeginFrame(realSeconds);
    if (framePaused_) {
        RunPausedFrame();
        return;
    }
    pointer_.BeginFrame(screenSize_);
    for (const auto& system : systems_) {
        system->OnInput(*this);
    }
    RunFirstFrameSteps();
    RunPhysics();
    // Physics steps may have queued new behaviours; they must start before RunFrameSteps, which
    // skips those not started.
    RunFirstFrameSteps();
    RunFrameSteps();
    routines_.RunDue(time_, frame_);
    tweens_.Update(deltaTime_);
    for (const auto& system : systems_) {
        system->OnFrameEnd(*this, deltaTime_);
    }
    EndFrame();
}

void World::BeginFrame(double realSeconds) {
    const double real = std::clamp(realSeconds, 0.0, kMaxRealFrame);
    // framePaused_ still holds the last frame's state here, so this is the first frame after a
    // pause. A press begun on the paused screen and still held must not act in the game.
    if (framePaused_ && !paused_ && pressedWhilePaused_) {
        pointer_.ForgetPress();
        pressedWhilePaused_ = false;
    }
    framePaused_ = paused_;
    const double scale = framePaused_ ? 0.0 : static_cast<double>(timeScale_);
    realDeltaTime_ = static_cast<float>(real);
    // For example, 0.02 real seconds at a scale of 0.5 give 0.01; a paused frame gives 0.
    deltaTime_ = static_cast<float>(real * scale);
    realTime_ += real;
    time_ += real * scale;
    if (framePaused_) {
        pausedRealTime_ += real;
    }
    ++frame_;
    inFrame_ = true;
    Trace::SetClock(frame_, realTime_, time_);
    routines_.SetClock(time_, frame_);
}

// Only what lets the player act on the paused screen, and what ends the frame.
void World::RunPausedFrame() {
    pointer_.BeginFrame(screenSize_);
    if (pointer_.WentDown()) {
        pressedWhilePaused_ = true;
    }
    if (!pointer_.Held()) {
        pressedWhilePaused_ = false;
    }
    for (const auto& system : systems_) {
        system->OnInput(*this);
    }
    EndFrame();
}

void World::RunFirstFrameSteps() {
    // Steps may make objects, which queue more first-frame steps; they run in this pass too.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* behaviour = pendingStart_[i];
        if (behaviour == nullptr) {
            continue;
        }
        // Flag and slot are cleared before the step runs. A behaviour whose object is not live is
        // dropped unstarted, and OnBecameLive can queue it again.
        behaviour->pendingStart_ = false;
        pendingStart_[i] = nullptr;
        if (behaviour->Object().IsLive() && !behaviour->started_) {
            behaviour->started_ = true;
            behaviour->OnFirstFrame();
        }
    }
    pendingStart_.clear();
}

void World::RunPhysics() {
    const float step = physicsStep_;
    physicsAccumulator_ += static_cast<double>(deltaTime_);
    // With a step of 0.02 and 0.05 gathered, two steps run and about 0.01 waits for the next
    // frame.
    while (physicsAccumulator_ + kStepTolerance >= step) {
        physicsAccumulator_ -= step;
        ++physicsSteps_;
        const std::size_t count = physicsStepped_.Size();
        for (std::size_t i = 0; i < count; ++i) {
            Behaviour* behaviour = physicsStepped_.At(i);
            if (behaviour != nullptr && behaviour->started_ && behaviour->Object().IsLive()) {
                behaviour->OnPhysicsStep();
            }
        }
        for (const auto& system : systems_) {
            system->OnPhysicsStep(*this, step);
        }
    }
}

void World::RunFrameSteps() {
    const std::size_t count = frameStepped_.Size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = frameStepped_.At(i);
        if (behaviour != nullptr && behaviour->started_ && behaviour->Object().IsLive()) {
            behaviour->OnFrame();
        }
    }
}

void World::EndFrame() {
    FreeQueued();
    behaviours_.CloseHoles();
    frameStepped_.CloseHoles();
    physicsStepped_.CloseHoles();
    inFrame_ = false;
    if (requestedScene_ >= 0) {
        // Cleared before loading, so a request made while the scene is built is kept for the next
        // frame.
        const int scene = requestedScene_;
        requestedScene_ = -1;
        LoadScene(scene);
    }
}

}  // namespace kd
