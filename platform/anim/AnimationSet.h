#pragma once
// Animation data: clips of keyframed local transforms and the sets that tie clips together with
// trigger-driven transitions. Sets and clips are shared, read-only data loaded from JSON
// (docs/PRESENTATION.md gives the format); an Animator references a set by name.
//
// Characters are built from primitives, so a clip moves the body's parts (child objects found
// by path, such as "Hips/Torso/ArmR") instead of the bones of a skinned mesh.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/data/DataError.h"

namespace kd {

/// One keyframe: a value at a time in seconds from the clip's start.
template <class T>
struct Key {
    float time = 0.0f;
    T value{};
};

/// Keys in time order; linear between keys (rotations by Blend), held before the first
/// key and after the last.
template <class T>
using Curve = std::vector<Key<T>>;

/// The keyed channels of one part, as offsets from the part's rest pose: the position is added to
/// the rest position, the rotation turns from the rest rotation, the scale multiplies the rest
/// scale. So one clip fits bodies of other proportions. An empty curve leaves the channel at rest.
struct Track {
    std::string path;  ///< child path from the animated object, '/' between names
    Curve<Vec3> position;
    Curve<Quat> rotation;
    Curve<Vec3> scale;
};

/// A named public operation ("CharacterManager.Falling") run when playback passes `time`.
struct AnimationEvent {
    float time = 0.0f;
    std::string operation;
};

struct Clip {
    std::string name;
    float length = 1.0f;  ///< seconds; more than 0
    bool loop = false;    ///< loops wrap; other clips hold their last pose
    std::vector<Track> tracks;
    /// Motion of the animated object itself, in its own frame from its pose at the clip's start.
    /// Applied only while root motion is on; never written as a pose.
    Curve<Vec3> rootPosition;
    Curve<Quat> rootRotation;
    std::vector<AnimationEvent> events;  ///< in time order

    bool HasRootMotion() const { return !rootPosition.empty() || !rootRotation.empty(); }
};

/// A state of a set plays one clip.
struct AnimationState {
    std::string name;
    const Clip* clip = nullptr;
};

/// A change of state. Checked in the set's order, once per advance; the first that applies is
/// taken and consumes its trigger.
struct Transition {
    static constexpr int kAnyState = -1;
    static constexpr int kNoTrigger = -1;
    int from = kAnyState;      ///< state index; any-state transitions never go to the current state
    int to = 0;                ///< state index
    int trigger = kNoTrigger;  ///< index into AnimationSet::triggers, or none
    float exitTime = -1.0f;    ///< plays of the current clip that must be done first; < 0: none
    float blend = 0.1f;        ///< cross-fade seconds
};

/// States, transitions and triggers: one animation controller's graph.
struct AnimationSet {
    std::string name;
    std::vector<AnimationState> states;
    std::vector<Transition> transitions;
    std::vector<std::string> triggers;  ///< at most kMaxTriggers names
    int entry = 0;                      ///< the state a set starts in

    static constexpr int kMaxTriggers = 64;

    /// Index of the trigger called `name`, or Transition::kNoTrigger.
    int TriggerIndex(std::string_view name) const;
    /// Index of the state called `name`, or -1.
    int StateIndex(std::string_view name) const;
    /// The transitions that may leave `state`, in the set's order: those from it, and those
    /// from any state that go elsewhere. Empty until IndexTransitions has run.
    std::span<const Transition> Leaving(int state) const {
        const auto at = static_cast<std::size_t>(state);
        return state >= 0 && at < leaving.size() ? std::span<const Transition>(leaving[at])
                                                 : std::span<const Transition>();
    }
    /// Works out every state's leaving transitions; run once states and transitions are final.
    void IndexTransitions();

    /// By state, what Leaving gives: an advance checks those alone, not the whole list.
    std::vector<std::vector<Transition>> leaving;
};

/// Every clip and set of the game, by name. Build once, share between worlds, never change
/// while any world uses it (Animators keep pointers into it).
class AnimationLibrary {
public:
    /// Reads clips and sets from a JSON file and adds them. On a bad file returns false, adds
    /// nothing, and reports every fault to `errors` with the file (`path`), the place in it (a
    /// JSON pointer, or a line and column) and what is wrong.
    bool LoadFile(const std::string& path, DataErrors& errors);
    /// The same from JSON text; `origin` names it in messages.
    bool LoadText(std::string_view text, const std::string& origin, DataErrors& errors);

    /// The set called `name`, or null.
    const AnimationSet* FindSet(std::string_view name) const;
    /// The clip called `name`, or null.
    const Clip* FindClip(std::string_view name) const;
    std::size_t ClipCount() const { return clips_.size(); }

private:
    // unique_ptr: sets and states point at clips, which must not move as the library grows.
    std::vector<std::unique_ptr<Clip>> clips_;
    std::vector<std::unique_ptr<AnimationSet>> sets_;
};

/// The value of `curve` at `time`; `fallback` when the curve is empty.
Vec3 Sample(const Curve<Vec3>& curve, float time, Vec3 fallback);
Quat Sample(const Curve<Quat>& curve, float time, Quat fallback);
/// From `a` (t = 0) to `b` (t = 1) the shortest way, for keys and cross-fades (a normalised lerp).
Quat Blend(const Quat& a, const Quat& b, float t);

// ---- inline: run for every keyed part at every advance ------------------------------------
// Out of line, each call passed its quaternions split over two registers and read them back
// whole from memory, a stall that cost more than the arithmetic; left to itself the compiler
// kept them out of line.

// Keys lie close together, where a normalised lerp looks the same as a slerp at a fraction of
// its cost (no acos, no sin): it dominated the cost of a frame of animation.
[[gnu::always_inline]] inline Quat Blend(const Quat& a, const Quat& b, float t) {
    const Quat near = glm::dot(a, b) < 0.0f ? -b : b;
    const Quat mixed = a * (1.0f - t) + near * t;
    const float length = glm::length(mixed);
    return length > 0.0f ? mixed / length : near;
}

namespace anim_detail {

[[gnu::always_inline]] inline Vec3 Mix(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

[[gnu::always_inline]] inline Quat Mix(const Quat& a, const Quat& b, float t) {
    return Blend(a, b, t);
}

template <class T>
[[gnu::always_inline]] inline T SampleCurve(const Curve<T>& curve, float time, const T& fallback) {
    if (curve.empty()) {
        return fallback;
    }
    if (time <= curve.front().time) {
        return curve.front().value;
    }
    if (time >= curve.back().time) {
        return curve.back().value;
    }
    const auto after = std::upper_bound(curve.begin(), curve.end(), time,
                                        [](float t, const Key<T>& key) { return t < key.time; });
    const auto before = after - 1;
    const float span = after->time - before->time;
    const float t = span > 0.0f ? (time - before->time) / span : 1.0f;
    return Mix(before->value, after->value, t);
}

}  // namespace anim_detail

[[gnu::always_inline]] inline Vec3 Sample(const Curve<Vec3>& curve, float time, Vec3 fallback) {
    return anim_detail::SampleCurve(curve, time, fallback);
}

[[gnu::always_inline]] inline Quat Sample(const Curve<Quat>& curve, float time, Quat fallback) {
    return anim_detail::SampleCurve(curve, time, fallback);
}

}  // namespace kd
