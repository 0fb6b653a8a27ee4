/*
 * Owns the scene tree and runs its lifecycle, its frames and its scene changes. Objects are
 * registered when they join, which gives each behaviour a slot in a call list, and get their
 * create, activate and first-frame steps once live. Step fixes the clocks, then runs input,
 * physics, frame steps, routines, tweens and the systems in a set order. Steps may add or destroy
 * objects while those lists are being walked, so the loops go by index, removed behaviours leave
 * null slots, and objects destroyed during a frame are freed at its end. A requested scene is
 * loaded last, when no step is running.
 */
#include "platform/World.h"

#include <algorithm>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Log.h"
#include "platform/Trace.h"

namespace kd {
namespace {

// Sums of frame times drift by rounding; a step due "now" must not slip a frame.
constexpr double kStepTolerance = 1e-9;

// Visits parents before children, in child order. The child count is read again on each pass, so
// children appended by fn are visited too.
template <class Fn>
void ForEachInTree(SceneObject& object, Fn&& fn) {
    fn(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        ForEachInTree(object.Child(i), fn);
    }
}

}  // namespace

// The root is marked live by hand and never goes through Register; its sceneRoot_ flag keeps
// Destroy and Find from touching it.
World::World() : root_(std::make_unique<SceneObject>("(scene)")), tweens_(random_) {
    root_->world_ = this;
    root_->sceneRoot_ = true;
    root_->live_ = true;
    behaviours_.reserve(1024);
    pendingStart_.reserve(256);
    destroyQueue_.reserve(64);
}

World::~World() {
    // Unloading calls OnSceneUnloaded on the systems, so it has to come before they are freed.
    UnloadScene();
    systems_.clear();
}

// ---- objects ----------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name) {
    return Add(std::make_unique<SceneObject>(std::move(name)));
}

SceneObject& World::Add(std::unique_ptr<SceneObject> tree, SceneObject* parent) {
    return (parent != nullptr ? *parent : *root_).AddChild(std::move(tree));
}

// Works in two passes: every tree is attached and registered before the first one goes live. A
// create step in the first tree can therefore already find an object in the last.
void World::AddAll(std::vector<std::unique_ptr<SceneObject>> trees) {
    std::vector<SceneObject*> added;
    added.reserve(trees.size());
    for (auto& tree : trees) {
        SceneObject& object = *tree;
        object.parent_ = root_.get();
        object.TouchPose();
        root_->children_.push_back(std::move(tree));
        SceneObject::TouchTree();
        Register(object);
        added.push_back(&object);
    }
    for (SceneObject* object : added) {
        object->PropagateLive(true);
    }
}

// Position and rotation are in world space, also with a parent. Under an unrotated, unscaled
// parent at (10, 0, 0), a position of (12, 0, 0) becomes the local (2, 0, 0). The pose is set
// before Add, so the copy joins the world already in place.
SceneObject& World::Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                SceneObject* parent) {
    auto copy = original.CloneTree();
    if (parent != nullptr) {
        copy->SetLocalPosition(Vec3(glm::inverse(parent->WorldMatrix()) * Vec4(position, 1.0f)));
        copy->SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
    } else {
        copy->SetLocalPosition(position);
        copy->SetLocalRotation(rotation);
    }
    return Add(std::move(copy), parent);
}

// During a frame the object stays usable until EndFrame; outside one it is freed before this
// returns, and the reference is dead. A second request, the root and objects of another world are
// ignored.
void World::Destroy(SceneObject& object) {
    if (object.world_ != this || object.sceneRoot_ || object.destroyQueued_) {
        return;
    }
    object.destroyQueued_ = true;
    destroyQueue_.push_back(object.Handle());
    if (!inFrame_) {
        FreeQueued();
    }
}

// Takes a tree out of use without freeing it. Deactivation and OnDestroy run first, while the
// objects still know their world, because Unregister clears that pointer. The flag is set here as
// well since UnloadScene comes without a Destroy request.
void World::Retire(SceneObject& object) {
    object.destroyQueued_ = true;
    object.PropagateLive(false);
    ForEachInTree(object, [](SceneObject& o) {
        for (const auto& component : o.components_) {
            component->OnDestroy();
        }
    });
    Unregister(object);
}

void World::FreeQueued() {
    // Handles, not pointers: an object freed with its parent reads as gone here.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        SceneObject* object = destroyQueue_[i].Get();
        if (object == nullptr || object->world_ != this) {
            continue;
        }
        Retire(*object);
        std::unique_ptr<SceneObject> owned;
        // Ownership moves into the local pointer, so the tree is freed at the end of this pass.
        // Destroy never queues the root, so there is a parent to detach from.
        object->parent_->DetachChild(*object, owned);
    }
    destroyQueue_.clear();
}

std::size_t World::RootCount() const {
    return root_->ChildCount();
}

SceneObject& World::RootAt(std::size_t index) const {
    return root_->Child(index);
}

// Returns the first match in tree order, live or not, and null when there is none. The walk does
// not stop at a match, so the null test is what keeps the first one.
SceneObject* World::Find(std::string_view name) const {
    SceneObject* found = nullptr;
    ForEachInTree(*root_, [&](SceneObject& object) {
        if (found == nullptr && !object.sceneRoot_ && object.Name() == name) {
            found = &object;
        }
    });
    return found;
}

// Appends to out without clearing it, and skips objects that are not live.
void World::FindWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    ForEachInTree(*root_, [&](SceneObject& object) {
        if (object.IsLive() && object.CompareTag(tag)) {
            out.push_back(&object);
        }
    });
}

// ---- lifecycle --------------------------------------------------------------------------

void World::Register(SceneObject& object) {
    // Each behaviour remembers its index in the call list, so Unregister can clear its slot
    // without a search. No create step runs here; that waits until the object goes live.
    ForEachInTree(object, [this](SceneObject& o) {
        o.world_ = this;
        for (const auto& component : o.components_) {
            component->OnJoinWorld();
            if (component->IsBehaviour()) {
                auto& behaviour = static_cast<Behaviour&>(*component);
                behaviour.orderSlot_ = behaviours_.size();
                behaviours_.push_back(&behaviour);
            }
        }
    });
}

// Adds a component to an object that is already in the world. If the object is live, the steps it
// missed run now; if not, created_ stays false and OnBecameLive runs them later.
void World::RegisterComponent(Component& component) {
    component.OnJoinWorld();
    if (component.IsBehaviour()) {
        auto& behaviour = static_cast<Behaviour&>(component);
        behaviour.orderSlot_ = behaviours_.size();
        behaviours_.push_back(&behaviour);
    }
    SceneObject& object = component.Object();
    if (object.IsLive()) {
        component.created_ = true;
        component.OnCreate();
        // OnCreate and OnActivate may switch the object off, so liveness is tested again before
        // each further step.
        if (object.IsLive()) {
            component.OnActivate();
        }
        if (component.IsBehaviour() && object.IsLive()) {
            auto& behaviour = static_cast<Behaviour&>(component);
            behaviour.pendingStart_ = true;
            pendingStart_.push_back(&behaviour);
        }
    }
}

void World::Unregister(SceneObject& object) {
    ForEachInTree(object, [this](SceneObject& o) {
        for (const auto& component : o.components_) {
            if (!component->IsBehaviour()) {
                continue;
            }
            auto& behaviour = static_cast<Behaviour&>(*component);
            if (behaviour.orderSlot_ != Behaviour::kNoSlot) {
                // The slot is emptied rather than erased, because a loop over the list may be
                // running and its indices must hold. EndFrame closes the holes.
                behaviours_[behaviour.orderSlot_] = nullptr;
                behaviour.orderSlot_ = Behaviour::kNoSlot;
                ++behaviourHoles_;
            }
            if (behaviour.pendingStart_) {
                std::replace(pendingStart_.begin(), pendingStart_.end(), &behaviour,
                             static_cast<Behaviour*>(nullptr));
                behaviour.pendingStart_ = false;
            }
        }
        o.world_ = nullptr;
        o.live_ = false;
    });
}

// OnCreate runs once in a component's life, OnActivate each time the object goes live. A behaviour
// is queued for its first frame only if it has neither started nor been queued. The loop stops as
// soon as a step switches the object off.
void World::OnBecameLive(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size() && object.live_; ++i) {
        Component& component = *object.components_[i];
        if (!component.created_) {
            component.created_ = true;
            component.OnCreate();
            if (!object.live_) {
                break;
            }
        }
        component.OnActivate();
        if (component.IsBehaviour()) {
            auto& behaviour = static_cast<Behaviour&>(component);
            if (!behaviour.started_ && !behaviour.pendingStart_ && object.live_) {
                behaviour.pendingStart_ = true;
                pendingStart_.push_back(&behaviour);
            }
        }
    }
}

// Routines are stopped before OnDeactivate, so one started in that step is not stopped here.
// Components that were never created get no OnDeactivate.
void World::OnStoppedBeingLive(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        if (component.IsBehaviour()) {
            static_cast<Behaviour&>(component).StopAllRoutines();
        }
        if (component.created_) {
            component.OnDeactivate();
        }
    }
}

// ---- the frame --------------------------------------------------------------------------

void World::SetTimeScale(float scale) {
    const float clamped = std::max(scale, 0.0f);
    if (clamped != timeScale_) {
        TraceEvent("timeScale").Field("value", clamped);
    }
    timeScale_ = clamped;
}

void World::SetPhysicsStep(float seconds) {
    // A step of zero would keep the loop in RunPhysics from ever ending, so such values are
    // ignored.
    if (seconds <= 0.0f) {
        return;
    }
    if (seconds != physicsStep_) {
        TraceEvent("physicsStep").Field("value", seconds);
    }
    physicsStep_ = seconds;
}

// Takes effect at the next BeginFrame; the current frame runs to its end as it began.
void World::SetPaused(bool paused) {
    if (paused != paused_) {
        TraceEvent("pause").Field("value", paused);
    }
    paused_ = paused;
}

void World::Step(double realSeconds) {
    BeginFrame(realSeconds);
    if (framePaused_) {
        RunPausedFrame();
        return;
    }
    pointer_.BeginFrame();
    for (const auto& system : systems_) {
        system->OnInput(*this);
    }
    // Physics and frame steps skip behaviours that have not started, so this pass comes before
    // both. The second pass starts those made during physics in time for this frame's OnFrame.
    RunFirstFrameSteps();
    RunPhysics();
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
    // framePaused_ still describes the previous frame here, so this must come before it is
    // updated. It catches the first frame after a pause, when a press begun on the paused screen
    // is still held and must not reach the game.
    if (framePaused_ && !paused_ && pressedWhilePaused_) {
        pointer_.ForgetPress();
        pressedWhilePaused_ = false;
    }
    framePaused_ = paused_;
    // Real time runs on in a pause while scaled time stands still. At scale 0.5, a frame of 0.016
    // seconds adds 0.016 to realTime_ and 0.008 to time_.
    const double scale = framePaused_ ? 0.0 : static_cast<double>(timeScale_);
    realDeltaTime_ = static_cast<float>(real);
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
    pointer_.BeginFrame();
    if (pointer_.WentDown()) {
        pressedWhilePaused_ = true;
    }
    // Tested after WentDown, so a press already released in the same frame leaves no mark.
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
        // Flag and entry are cleared before the call, so the step can destroy its own object. An
        // object that is not live loses its place, but OnBecameLive queues the behaviour again
        // because started_ is still false.
        behaviour->pendingStart_ = false;
        pendingStart_[i] = nullptr;
        if (behaviour->Object().IsLive() && !behaviour->started_) {
            behaviour->started_ = true;
            behaviour->OnFirstFrame();
        }
    }
    pendingStart_.clear();
}

// Runs as many fixed steps as the saved-up scaled time holds and carries the rest over. With a
// step of 0.02 and frames of 0.05, the first frame runs two steps and keeps about 0.01, and the
// next runs three.
void World::RunPhysics() {
    // Copied so that a SetPhysicsStep made during a step counts from the next frame.
    const float step = physicsStep_;
    physicsAccumulator_ += static_cast<double>(deltaTime_);
    while (physicsAccumulator_ + kStepTolerance >= step) {
        physicsAccumulator_ -= step;
        ++physicsSteps_;
        // The count is taken before the loop, so behaviours added during the step are left for a
        // later one.
        const std::size_t count = behaviours_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Behaviour* behaviour = behaviours_[i];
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
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = behaviours_[i];
        if (behaviour != nullptr && behaviour->started_ && behaviour->Object().IsLive()) {
            behaviour->OnFrame();
        }
    }
}

void World::EndFrame() {
    // inFrame_ is still true, so a Destroy made by a teardown step joins the queue and is handled
    // in the same pass.
    FreeQueued();
    // Compacts once more than a quarter of the slots are empty: of 100 slots, 26 holes trigger it
    // and 25 do not. Slots change here, which is only possible because no loop over the list is
    // running. Call order is kept.
    if (behaviourHoles_ > behaviours_.size() / 4) {
        std::size_t kept = 0;
        for (Behaviour* behaviour : behaviours_) {
            if (behaviour != nullptr) {
                behaviour->orderSlot_ = kept;
                behaviours_[kept++] = behaviour;
            }
        }
        behaviours_.resize(kept);
        behaviourHoles_ = 0;
    }
    inFrame_ = false;
    if (requestedScene_ >= 0) {
        const int scene = requestedScene_;
        // Cleared before loading, so a request made while the new scene is being built stands for
        // the next frame.
        requestedScene_ = -1;
        LoadScene(scene);
    }
}

void World::Quit() {
    ForEachLiveBehaviour(&Behaviour::OnQuit);
}

void World::ApplicationPause() {
    ForEachLiveBehaviour(&Behaviour::OnApplicationPause);
}

// All behaviours get the pause step before the first gets the background step.
void World::ApplicationBackground() {
    ApplicationPause();
    ForEachLiveBehaviour(&Behaviour::OnApplicationBackground);
}

// Does not test started_, so live behaviours still waiting for their first frame are called as
// well.
void World::ForEachLiveBehaviour(void (Behaviour::*step)()) {
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = behaviours_[i];
        if (behaviour != nullptr && behaviour->Object().IsLive()) {
            (behaviour->*step)();
        }
    }
}

// ---- scenes -----------------------------------------------------------------------------

void World::UnloadScene() {
    // Deactivation steps in scene order; then everything goes at once (one by one from the
    // front would shift the list for every object).
    for (std::size_t i = 0; i < root_->ChildCount(); ++i) {
        // Retired objects stay in the tree until all have had their steps, so none of them is
        // freed while another is still being torn down.
        Retire(root_->Child(i));
    }
    root_->children_.clear();
    SceneObject::TouchTree();
    tweens_.Clear();
    for (const auto& system : systems_) {
        system->OnSceneUnloaded(*this);
    }
}

// Frees the current scene at once, so a step of a scene object must use RequestSceneLoad instead.
// The index is checked first, and a bad one leaves the current scene running. Clocks, time scale
// and pause carry over.
void World::LoadScene(int index) {
    if (sceneSource_ == nullptr || index < 0 || index >= sceneSource_->SceneCount()) {
        LogLine("keepdash: no scene " + std::to_string(index) + " to load");
        return;
    }
    UnloadScene();
    pointer_.ForgetPress();
    // Time saved up in the old scene must not trigger a physics step in the new one.
    physicsAccumulator_ = 0.0;
    activeScene_ = index;
    // Traced before the build, so events written while building follow this line.
    TraceEvent("sceneLoad").Field("index", index).Field("name", sceneSource_->SceneName(index));
    sceneSource_->BuildScene(*this, index);
}

// The index is checked only when LoadScene runs at the end of a frame. A later request replaces an
// earlier one, and a negative index cancels it.
void World::RequestSceneLoad(int index) {
    requestedScene_ = index;
}

// The first scene with the name wins; an unknown name is logged and leaves an earlier request in
// place.
void World::RequestSceneLoad(std::string_view name) {
    if (sceneSource_ != nullptr) {
        for (int i = 0; i < sceneSource_->SceneCount(); ++i) {
            if (sceneSource_->SceneName(i) == name) {
                requestedScene_ = i;
                return;
            }
        }
    }
    LogLine("keepdash: no scene named \"" + std::string(name) + "\" to load");
}

}  // namespace kd
