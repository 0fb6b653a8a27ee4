#pragma once
// Behaviours: the game's logic, attached to scene objects. The world calls their steps in a fixed
// order (docs/ARCHITECTURE.md, "The frame"); a behaviour overrides only the steps it needs.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/StepOrder.h"

namespace kd {

class Collider;

/// A solid contact as the physics step reports it.
struct Contact {
    Collider* other = nullptr;    ///< the other object's collider; valid during the call only
    Vec3 point{0.0f};             ///< a world point of the contact
    Vec3 normal{0.0f};            ///< world normal, pointing from the other object to this one
    Vec3 relativeVelocity{0.0f};  ///< this body's velocity minus the other's, at the step
};

/// Base of every game behaviour.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool IsBehaviour() const final { return true; }
    /// The class whose empty steps a behaviour's class keeps when it has none of its own
    /// (Component::OwnSteps).
    using StepsBase = Behaviour;

    /// First frame: once, before the first per-frame step (also for objects made mid-frame).
    virtual void OnFirstFrame() {}
    /// Per-frame step, each frame while the object is live.
    virtual void OnFrame() {}
    /// Physics-rate step, before each physics step while the object is live.
    virtual void OnPhysicsStep() {}
    /// A trigger volume of this object and `other`, or this object and a trigger `other`, began
    /// to overlap at the last physics step.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    /// Such an overlap ended at the last physics step (not reported when a collider is switched
    /// off or its object deactivated).
    virtual void OnTriggerLeave(Collider& other) { (void)other; }
    /// A solid contact with at least one dynamic body began at the last physics step.
    virtual void OnContactBegin(const Contact& contact) { (void)contact; }
    /// The application is quitting; the scene is still whole. Runs on the game thread.
    virtual void OnQuit() {}
    /// The player looks away: the window lost focus or was minimised, or the app is going to
    /// the background. Between frames, on the game thread.
    virtual void OnApplicationPause() {}
    /// The app is about to go to the background, where a phone may end it without a quit
    /// step: keep what a quit would keep. Between frames, on the game thread, after every
    /// OnApplicationPause.
    virtual void OnApplicationBackground() {}

    /// Starts `routine` as this behaviour's own and runs its first step at once. The routine
    /// ends when it returns, when stopped, or when this object stops being live. Returns an id
    /// for StopRoutine; starting on an object that is not live destroys the routine unrun.
    RoutineId StartRoutine(Routine routine);
    /// Stops one routine of this behaviour; no effect when it has already ended.
    void StopRoutine(RoutineId id);
    /// Stops every routine of this behaviour.
    void StopAllRoutines();
    /// Number of routines of this behaviour that have not ended.
    int RunningRoutineCount() const;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}

private:
    friend class World;
    friend class RoutineScheduler;
    RoutineList routines_;
    bool started_ = false;       // first-frame step has run
    bool pendingStart_ = false;  // queued for a first-frame step
    // Indices in the world's orders (StepOrder.h): of every behaviour, of those with a per-frame
    // step of their own, of those with a physics-rate step of their own.
    std::size_t orderSlot_ = StepOrder::kNoSlot;
    std::size_t frameSlot_ = StepOrder::kNoSlot;
    std::size_t physicsSlot_ = StepOrder::kNoSlot;
};

}  // namespace kd
