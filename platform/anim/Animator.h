#pragma once
// The animation controller of a body: plays one animation set on the object it sits on and the
// parts below it.
//
// Rules:
// - A trigger stays set until a transition consumes it. An any-state transition never goes to
//   the state already playing, so a trigger fired every frame does not restart its clip; it
//   waits, set, for a state it can leave. Triggers fired before the controller's own activation
//   step (by a parent's activation step, in the same activation) count.
// - Clips run on scaled time, advanced once per frame at the frame's end (after the tweens), by
//   the world's AnimationSystem. Every part the controller has bound holds after each advance
//   its rest pose (the local pose it had when a set first named it) moved by the clip's keys (a
//   channel is not written again when the write would change nothing).
// - Root motion on: the clip's root curves move and turn the object that carries the controller,
//   in its own frame. Off: the clip plays in place and nothing writes that object's transform
//   (so tweens and code keep it).
// - Switched off (`enabled` false): nothing advances, nothing is written, no event fires.
// - Deactivation resets playback: the set's entry state from time 0, no trigger set.
// - With poses on demand (AnimationSystem::SetPosesOnDemand), the parts' pose of an advance is
//   written when `PoseNow` or `PoseAbove` asks for it, or before anything that would change what it
//   is (a set swapped, deactivation); the values are the ones the advance would have written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/anim/AnimationSet.h"

namespace kd {

class AnimationSystem;

class Animator final : public Component {
    KD_COMPONENT(Animator)

public:
    Animator() = default;

    /// Sets the trigger `name` of the current set; it stays set until a transition consumes it.
    /// Names the set does not use are ignored.
    void SetTrigger(std::string_view name);
    /// True while the trigger `name` is set and not yet consumed.
    bool IsTriggerSet(std::string_view name) const;

    /// Switches the controller on or off (the `enabled` field).
    void SetEnabled(bool on) {
        PoseNow();
        enabled = on;
    }
    bool Enabled() const { return enabled; }
    /// Switches root motion (the `applyRootMotion` field); takes effect from the next advance.
    void SetApplyRootMotion(bool on) { applyRootMotion = on; }
    bool ApplyRootMotion() const { return applyRootMotion; }

    /// Swaps in the set called `name`: its entry state starts at time 0 (no cross-fade) and every
    /// trigger is cleared. Giving the set that already plays changes nothing. An unknown name
    /// leaves the controller with no set (it then writes nothing) and logs a line.
    void SetAnimationSet(std::string_view name);

    /// Name of the state that plays; empty with no set.
    std::string_view CurrentState() const;
    /// Seconds into the current state's clip (wrapped for loops, held at the end otherwise).
    float StateTime() const { return playback_.current.time; }
    /// Plays of the current clip done so far: 0.5 halfway through the first, 2.25 into the third
    /// play of a loop. A clip that does not loop stops at 1.
    float NormalizedTime() const;

    /// One advance by `deltaTime` scaled seconds: a transition if one applies, then time, events,
    /// root motion and the pose. Run by AnimationSystem at the frame's end; tests may call it.
    void Advance(float deltaTime);

    /// Writes the pose of the last advance to the parts if it is still waiting (poses on demand);
    /// otherwise does nothing.
    void PoseNow();
    /// Poses every controller on `part` and above it, so that `part`'s world transform is the
    /// animated one. Code that reads an animated part's transform calls it first.
    static void PoseAbove(const SceneObject& part);

    void VisitFields(FieldVisitor& v) override {
        v("animationSet", animationSet);
        v("enabled", enabled);
        v("applyRootMotion", applyRootMotion);
        v("speed", speed);
    }

    void OnActivate() override;
    void OnDeactivate() override;

    std::string animationSet;      ///< name of the set in the world's AnimationLibrary
    bool enabled = true;           ///< on/off switch
    bool applyRootMotion = false;  ///< root-motion switch
    float speed = 1.0f;            ///< factor on scaled time

private:
    struct PlayHead {
        int state = -1;
        float time = 0.0f;
        int plays = 0;  // completed loops
    };
    struct Pose {
        Vec3 position{0.0f};
        Quat rotation = IdentityRotation();
        Vec3 scale{1.0f};
    };
    struct Part {
        ObjectRef object;
        Vec3 restPosition{0.0f};
        Quat restRotation = IdentityRotation();
        Vec3 restScale{1.0f};
        Pose given = UnwrittenPose();  // the values last handed to the part's setters
        Pose held;                     // what the part held right after that
    };
    // Runtime state, rebuilt from the fields: a copy (template or pool fill) starts afresh.
    struct Playback {
        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) = delete;

        const AnimationSet* set = nullptr;
        bool resolved = false;  // `set` was looked up for `animationSet`
        std::uint64_t triggers = 0;
        PlayHead current;
        PlayHead previous;  // the state faded out of, while blending
        float blendTime = 0.0f;
        float blendLength = 0.0f;
        std::vector<Part> parts;
        std::vector<int> trackParts;   // per track of every state of `set`: index into parts
        std::vector<int> stateTracks;  // per state: first index into trackParts
        std::vector<Pose> pose;
        std::vector<Pose> fadingPose;
        // The pose of the last advance: `current` faded in from `faded` by `fadeWeight` (no
        // fade when `faded.state` < 0); written to the parts unless still `posePending`.
        PlayHead faded;
        float fadeWeight = 1.0f;
        bool posePending = false;
        AnimationSystem* system = nullptr;  // registered with, while live
    };

    // The stretch of clip time one advance covered.
    struct Span {
        float from = 0.0f;
        float to = 0.0f;
        int wraps = 0;  // loops completed within it
    };

    static Pose UnwrittenPose();
    AnimationSystem* FindSystem() const;
    // The set, looked up by name at the first advance (ResolveFirst) and kept.
    const AnimationSet* Resolve() { return playback_.resolved ? playback_.set : ResolveFirst(); }
    const AnimationSet* ResolveFirst();
    void Bind(const AnimationSet* set);
    int PartIndex(std::string_view path);
    void ResetPlayback();
    const Clip& ClipOf(const PlayHead& head) const;
    void TakeTransition(const AnimationSet& set);
    void Enter(int state, float blend);
    static Span Play(PlayHead& head, float deltaTime, const Clip& clip);
    void MoveRoot(const Clip& clip, const Span& span);
    void Evaluate(const PlayHead& head, std::vector<Pose>& out) const;
    void FadeIn();
    void WritePose();
    void FireEvents(const Clip& clip, const Span& span, const AnimationSet& set);

    Playback playback_;
};

}  // namespace kd
