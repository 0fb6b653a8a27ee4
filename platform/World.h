#pragma once
// The world: one scene of objects and the frame that steps it.
//
// A frame (Step) runs, in this order: input; first-frame steps; physics-rate and physics steps
// with their contact events, as the accumulator of scaled time allows; first-frame steps of
// objects made since; per-frame steps; due routines; tweens; a scene load asked for during the
// frame (systems' OnFrameEnd runs just before it). Within each phase behaviours run in scene order,
// then order of creation. Drawing is the caller's, after Step. docs/ARCHITECTURE.md gives the whole
// set of rules.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/DownCast.h"
#include "platform/Pointer.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/StepOrder.h"
#include "platform/Tween.h"

namespace kd {

class Behaviour;
class PreferenceStore;
class World;

/// A service that hooks into the frame: physics, user interface, tracing. Owned by the world.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Input phase, after the pointer state is set and before any behaviour step.
    virtual void OnInput(World& world) { (void)world; }
    /// One physics step of `step` seconds, after the behaviours' physics-rate steps; delivers
    /// its contact events.
    virtual void OnPhysicsStep(World& world, float step) {
        (void)world;
        (void)step;
    }
    /// After the tweens, before a requested scene load: animation, particles, anything that
    /// follows the frame's final poses. `deltaTime` is the frame's scaled time.
    virtual void OnFrameEnd(World& world, float deltaTime) {
        (void)world;
        (void)deltaTime;
    }
    /// The scene's objects are all gone (a load or the world's end follows).
    virtual void OnSceneUnloaded(World& world) { (void)world; }
};

/// Builds scenes by index. The data loader provides one; tests may build scenes in code.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual int SceneCount() const = 0;
    virtual std::string SceneName(int index) const = 0;
    /// Makes the objects of scene `index` in `world` (World::Add). Reports its own errors.
    virtual void BuildScene(World& world, int index) = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects --------------------------------------------------------------------------

    /// Makes an empty live object at the top of the scene.
    SceneObject& CreateObject(std::string name);
    /// Puts a detached tree into the scene under `parent` (null: the top), then runs the
    /// creation and activation steps of every object in it that is live.
    SceneObject& Add(std::unique_ptr<SceneObject> tree, SceneObject* parent = nullptr);
    /// Puts several detached trees at the top of the scene, in order, before running the steps
    /// of any of them (a scene's objects all exist when the first creation step runs).
    void AddAll(std::vector<std::unique_ptr<SceneObject>> trees);
    /// A live copy of `original` (a template or a scene object) at a world pose, under `parent`.
    SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    /// Frees the object and its subtree at the end of the frame (at once outside a frame).
    void Destroy(SceneObject& object);
    /// The top-level objects of the scene, in scene order.
    std::size_t RootCount() const;
    SceneObject& RootAt(std::size_t index) const;
    /// The first object with this name, searched depth first in scene order; null if none.
    SceneObject* Find(std::string_view name) const;
    /// Every live object with this tag.
    void FindWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    /// The first live component of type T in scene order, or null.
    template <class T>
    T* FindComponent() const;

    // ---- the frame ------------------------------------------------------------------------

    /// Runs one frame whose real length is `realSeconds` (capped at 1/3 s).
    void Step(double realSeconds);
    /// Runs every live behaviour's quit step in scene order.
    void Quit();
    /// The player looks away (the window lost focus or was minimised): every live behaviour's
    /// OnApplicationPause, in scene order. Call between frames.
    void ApplicationPause();
    /// The app is about to go to the background, where the system may end it without a quit:
    /// ApplicationPause, then every live behaviour's OnApplicationBackground, in scene order.
    /// Call between frames, before the platform lets the app go.
    void ApplicationBackground();

    // ---- pause ----------------------------------------------------------------------------

    /// Holds the game from the next frame on, or lets it go on. A paused frame counts (its
    /// frame number and real time pass) and runs its input phase, so that the widgets' buttons
    /// work, and a scene load asked for in it; nothing else runs: no first-frame, physics or
    /// per-frame step, no routine, tween, animation or particle, and scaled time stands still
    /// without any write of the time scale. A press that began in a paused frame is not
    /// reported once the game goes on (its release would throw the hero). Traced as `pause`.
    void SetPaused(bool paused);
    /// True when the next frame is paused (the last SetPaused).
    bool Paused() const { return paused_; }
    /// True while the current frame is a paused one.
    bool FramePaused() const { return framePaused_; }
    /// Real seconds spent in paused frames since the world began.
    double PausedRealTime() const { return pausedRealTime_; }

    // ---- time -----------------------------------------------------------------------------

    /// Scaled length of the current frame.
    float DeltaTime() const { return deltaTime_; }
    /// Real length of the current frame, after the cap.
    float RealDeltaTime() const { return realDeltaTime_; }
    /// Scaled seconds since the world began.
    double Time() const { return time_; }
    /// Real seconds since the world began.
    double RealTime() const { return realTime_; }
    /// Frames begun so far; the first frame is 1.
    std::uint64_t FrameCount() const { return frame_; }
    float TimeScale() const { return timeScale_; }
    /// Takes effect from the next frame's time on. Negative values count as 0.
    void SetTimeScale(float scale);
    float PhysicsStep() const { return physicsStep_; }
    /// Takes effect from the next frame on. Values of 0 or less are ignored.
    void SetPhysicsStep(float seconds);
    /// The physics steps taken so far.
    std::uint64_t PhysicsStepCount() const { return physicsSteps_; }

    static constexpr double kMaxRealFrame = 1.0 / 3.0;

    // ---- services -------------------------------------------------------------------------

    Random& Rng() { return random_; }
    Pointer& Input() { return pointer_; }
    const Pointer& Input() const { return pointer_; }
    TweenSystem& Tweens() { return tweens_; }
    RoutineScheduler& Routines() { return routines_; }
    /// The preference store of the run; null until the program sets one.
    PreferenceStore* Preferences() const { return preferences_; }
    void SetPreferences(PreferenceStore* store) { preferences_ = store; }
    /// Screen size in pixels (the window's, or the headless size).
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 size) { screenSize_ = size; }

    /// Adds a service; the world owns it. Returns it.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& added = *system;
        systems_.push_back(std::move(system));
        return added;
    }
    /// The first service of type T, or null.
    template <class T>
    T* FindSystem() const {
        for (const auto& system : systems_) {
            if (auto* found = DownCast<T>(system.get())) {
                return found;
            }
        }
        return nullptr;
    }

    // ---- scenes ---------------------------------------------------------------------------

    /// Where scenes come from; the world does not own it.
    void SetSceneSource(SceneSource* source) { sceneSource_ = source; }
    /// Unloads the current scene and builds scene `index` now. Use outside a frame (boot).
    void LoadScene(int index);
    /// Asks for scene `index` to replace the current one at the end of this frame.
    void RequestSceneLoad(int index);
    /// The same by name; unknown names are ignored with a log line.
    void RequestSceneLoad(std::string_view name);
    /// Index of the scene built last, -1 before the first.
    int ActiveSceneIndex() const { return activeScene_; }
    /// Frees every object of the scene (deactivation steps first), routines and tweens with them.
    void UnloadScene();

private:
    // SceneObject tells the world of its tree's changes through the hooks below; game code
    // never calls them, as they keep the order of steps and the first-frame queue.
    friend class SceneObject;

    // ---- SceneObject's hooks (WorldLifecycle.cpp) ------------------------------------------

    /// The object became live: creation steps not yet run, activation steps, first-frame queue.
    void OnBecameLive(SceneObject& object);
    /// The object stopped being live: its routines stop, its deactivation steps run.
    void OnStoppedBeingLive(SceneObject& object);
    /// A tree joined the scene: its objects belong to this world, its behaviours take slots.
    void Register(SceneObject& object);
    /// A component was added to an object of the scene; its steps run at once when live.
    void RegisterComponent(Component& component);
    /// A tree leaves the scene: its behaviours give up their slots and queued first frames.
    void Unregister(SceneObject& object);
    /// A behaviour joined the scene: it takes its places in the orders of the steps.
    void JoinStepOrders(Behaviour& behaviour);
    /// The hidden object above the top of the scene.
    SceneObject& SceneRoot() const { return *root_; }

    // ---- the world's own steps -------------------------------------------------------------

    void BeginFrame(double realSeconds);
    void RunPausedFrame();
    void ForEachLiveBehaviour(void (Behaviour::*step)());
    void RunFirstFrameSteps();
    void RunPhysics();
    void RunFrameSteps();
    void EndFrame();
    void FreeQueued();
    void Retire(SceneObject& object);

    std::unique_ptr<SceneObject> root_;
    // The order of the steps: every behaviour, and those whose class has a per-frame or a
    // physics-rate step of its own, which alone the frame's loops visit.
    StepOrder behaviours_;
    StepOrder frameStepped_;
    StepOrder physicsStepped_;
    std::vector<Behaviour*> pendingStart_;  // waiting for their first-frame step
    std::vector<ObjectRef> destroyQueue_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    Random random_;
    Pointer pointer_;
    RoutineScheduler routines_;
    TweenSystem tweens_;
    SceneSource* sceneSource_ = nullptr;
    PreferenceStore* preferences_ = nullptr;
    Vec2 screenSize_{540.0f, 1170.0f};
    double time_ = 0.0;
    double realTime_ = 0.0;
    double physicsAccumulator_ = 0.0;
    double pausedRealTime_ = 0.0;
    float deltaTime_ = 0.0f;
    float realDeltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    float physicsStep_ = 0.02f;
    std::uint64_t frame_ = 0;
    std::uint64_t physicsSteps_ = 0;
    int activeScene_ = -1;
    int requestedScene_ = -1;
    bool inFrame_ = false;
    bool paused_ = false;
    bool framePaused_ = false;
    bool pressedWhilePaused_ = false;  // the pointer went down in a paused frame, still down
};

template <class T>
T* World::FindComponent() const {
    T* found = nullptr;
    struct Search {
        static T* In(const SceneObject& object) {
            if (!object.IsLive()) {
                return nullptr;
            }
            if (T* own = object.GetComponent<T>()) {
                return own;
            }
            for (std::size_t i = 0; i < object.ChildCount(); ++i) {
                if (T* below = In(object.Child(i))) {
                    return below;
                }
            }
            return nullptr;
        }
    };
    for (std::size_t i = 0; i < RootCount() && found == nullptr; ++i) {
        found = Search::In(RootAt(i));
    }
    return found;
}

}  // namespace kd
