/*
 * Plays the states of an animation set on an object and its parts. Each advance takes at most one
 * transition, moves the play heads on, applies root motion, marks a pose as pending and then fires
 * the events it passed. Binding a set turns its track paths into indices of a part list that later
 * sets go on using. Writing the pose is separate from advancing: PoseNow works it out from the
 * play heads and fade weight the last advance left. SetAnimationSet and OnDeactivate therefore
 * call it before they reset those values.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/anim/AnimationSystem.h"

namespace kd {
namespace {

// The index must lie in 0 to 63, since a shift by 64 or more, or by a negative count, is
// undefined.
std::uint64_t Bit(int index) {
    return std::uint64_t{1} << index;
}

// Bit for bit, so that a write skipped as a repeat is one that would have changed nothing.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// ---- triggers and switches ----------------------------------------------------------------

void Animator::SetTrigger(std::string_view name) {
    // Resolving here lets a trigger be set before the first advance; a name the set does not have
    // is ignored.
    const AnimationSet* set = Resolve();
    const int index = set != nullptr ? set->TriggerIndex(name) : Transition::kNoTrigger;
    if (index != Transition::kNoTrigger) {
        playback_.triggers |= Bit(index);
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    // Reads the bound set without resolving, so the answer is false until something else has
    // looked the set up.
    const AnimationSet* set = playback_.set;
    const int index = set != nullptr ? set->TriggerIndex(name) : Transition::kNoTrigger;
    return index != Transition::kNoTrigger && (playback_.triggers & Bit(index)) != 0;
}

// ---- sets ---------------------------------------------------------------------------------

void Animator::SetAnimationSet(std::string_view name) {
    // A pending pose is worked out from the old set's clips and state indices, which Bind
    // replaces.
    PoseNow();
    AnimationSystem* system = FindSystem();
    const AnimationSet* set = system != nullptr ? system->Library().FindSet(name) : nullptr;
    // Naming the set already bound leaves its state, time and triggers as they are instead of
    // starting it again.
    if (playback_.resolved && set != nullptr && set == playback_.set) {
        return;
    }
    animationSet.assign(name);
    if (system == nullptr) {
        playback_.resolved = false;
        return;
    }
    if (set == nullptr) {
        LogLine("keepdash: no animation set named \"" + std::string(name) + "\"");
    }
    // An unknown name still gets this far and binds null: the current state becomes -1, and
    // Advance returns early.
    playback_.resolved = true;
    Bind(set);
}

std::string_view Animator::CurrentState() const {
    const AnimationSet* set = playback_.set;
    if (set == nullptr || playback_.current.state < 0) {
        return {};
    }
    return set->states[playback_.current.state].name;
}

float Animator::NormalizedTime() const {
    if (playback_.set == nullptr || playback_.current.state < 0) {
        return 0.0f;
    }
    const Clip& clip = ClipOf(playback_.current);
    // Whole plays plus the fraction of the present one: 3 plays and 0.5 s into a 2 s clip give
    // 3.25. A clip that does not loop stops at 1, as its play count stays put.
    return static_cast<float>(playback_.current.plays) + playback_.current.time / clip.length;
}

AnimationSystem* Animator::FindSystem() const {
    if (playback_.system != nullptr) {
        return playback_.system;
    }
    World* world = GetWorld();
    return world != nullptr ? world->FindSystem<AnimationSystem>() : nullptr;
}

// Sets are looked up on first use, not at creation: a parent's activation step may fire
// triggers before this component's own steps have run.
const AnimationSet* Animator::ResolveFirst() {
    const AnimationSystem* system = FindSystem();
    if (system == nullptr) {
        return nullptr;
    }
    // Marked even when the name turns out to be unknown. With no system the function has already
    // returned, leaving the mark unset.
    playback_.resolved = true;
    const AnimationSet* set =
        animationSet.empty() ? nullptr : system->Library().FindSet(animationSet);
    if (set == nullptr && !animationSet.empty()) {
        LogLine("keepdash: no animation set named \"" + animationSet + "\"");
    }
    Bind(set);
    return playback_.set;
}

void Animator::Bind(const AnimationSet* set) {
    Playback& p = playback_;
    p.set = set;
    p.trackParts.clear();
    p.stateTracks.clear();
    if (set != nullptr) {
        for (const AnimationState& state : set->states) {
            // The tracks of all states lie end to end in trackParts, and stateTracks holds where
            // each state begins. States with 2, 3 and 1 tracks begin at 0, 2 and 5, so track 1 of
            // the second state is entry 3.
            p.stateTracks.push_back(static_cast<int>(p.trackParts.size()));
            for (const Track& track : state.clip->tracks) {
                p.trackParts.push_back(PartIndex(track.path));
            }
        }
    }
    // Poses run parallel to the parts, and the part list grows with each set that names new ones,
    // so both buffers must be resized before the next Evaluate.
    p.pose.resize(p.parts.size());
    p.fadingPose.resize(p.parts.size());
    ResetPlayback();
}

// A part's rest pose is the one it had when a set first named it; later sets reuse it.
int Animator::PartIndex(std::string_view path) {
    const SceneObject* object = Object().FindPath(path);
    if (object == nullptr) {
        // The track keeps its place in trackParts so that later offsets stay right; Evaluate skips
        // it.
        return -1;
    }
    auto& parts = playback_.parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].object.Get() == object) {
            return static_cast<int>(i);
        }
    }
    Part& part = parts.emplace_back();
    part.object = object->Handle();
    part.restPosition = object->LocalPosition();
    part.restRotation = object->LocalRotation();
    part.restScale = object->LocalScale();
    return static_cast<int>(parts.size() - 1);
}

// Goes back to the entry state with no triggers and no fade, but keeps the bound set and its
// parts.
void Animator::ResetPlayback() {
    Playback& p = playback_;
    p.triggers = 0;
    p.current = PlayHead{p.set != nullptr ? p.set->entry : -1};
    p.previous = PlayHead{};
    p.blendTime = 0.0f;
    p.blendLength = 0.0f;
}

// Needs a bound set and a head whose state is not -1; callers check both first.
const Clip& Animator::ClipOf(const PlayHead& head) const {
    return *playback_.set->states[head.state].clip;
}

// ---- playback -----------------------------------------------------------------------------

void Animator::TakeTransition(const AnimationSet& set) {
    Playback& p = playback_;
    // The first transition that passes wins, so their order in the set is their priority.
    for (const Transition& t : set.Leaving(p.current.state)) {
        const bool triggered = t.trigger == Transition::kNoTrigger || (p.triggers & Bit(t.trigger));
        // A negative exit time means there is none to wait for. Whole plays count, so 1.5 is
        // reached halfway through a looping clip's second play.
        if (triggered && (t.exitTime < 0.0f || NormalizedTime() >= t.exitTime)) {
            if (t.trigger != Transition::kNoTrigger) {
                // Used up only when the transition is taken; a trigger still waiting for its exit
                // time stays set for later advances.
                p.triggers &= ~Bit(t.trigger);
            }
            Enter(t.to, t.blend);
            return;
        }
    }
}

void Animator::Enter(int state, float blend) {
    Playback& p = playback_;
    // A blend of zero leaves nothing to fade from, which also keeps Advance from dividing by a
    // zero blend length. Entering a state in mid-fade drops the older one, so at most two states
    // are mixed.
    p.previous = blend > 0.0f ? p.current : PlayHead{};
    p.blendTime = 0.0f;
    p.blendLength = blend;
    p.current = PlayHead{state};
}

void Animator::Advance(float deltaTime) {
    if (!enabled) {
        return;
    }
    const AnimationSet* set = Resolve();
    Playback& p = playback_;
    if (set == nullptr || p.current.state < 0) {
        return;
    }
    TakeTransition(*set);
    // A negative speed holds the clip still; Play and the event stretches count on time not
    // running backwards.
    const float step = std::max(deltaTime * speed, 0.0f);
    const Clip& clip = ClipOf(p.current);
    const Span span = Play(p.current, step, clip);
    if (applyRootMotion && clip.HasRootMotion()) {
        MoveRoot(clip, span);
    }
    // Copied apart from the previous head, which is cleared once the fade ends, so that a pose
    // written later still has what this advance used.
    p.faded = p.previous;
    p.fadeWeight = 1.0f;
    if (p.previous.state >= 0) {
        // The span is dropped: a state being faded out keeps playing but moves no root and fires
        // no events.
        Play(p.previous, step, ClipOf(p.previous));
        p.faded = p.previous;
        p.blendTime += step;
        // With a blend of 0.2 and steps of 0.05 the weights are 0.25, 0.5, 0.75 and 1, the first
        // on the advance that took the transition.
        p.fadeWeight = std::min(p.blendTime / p.blendLength, 1.0f);
        if (p.fadeWeight >= 1.0f) {
            p.previous = PlayHead{};
        }
    }
    p.posePending = true;
    if (p.system == nullptr || !p.system->PosesOnDemand()) {
        PoseNow();
    }
    // Comes last because an operation may swap the set or deactivate the object, which resets the
    // playback used above.
    FireEvents(clip, span, *set);
}

void Animator::PoseNow() {
    Playback& p = playback_;
    if (!p.posePending) {
        return;
    }
    p.posePending = false;
    Evaluate(p.current, p.pose);
    if (p.faded.state >= 0) {
        FadeIn();
    }
    WritePose();
}

void Animator::PoseAbove(const SceneObject& part) {
    // Goes all the way to the top, since an animator on any ancestor may drive this part or a
    // parent it hangs from.
    for (const SceneObject* object = &part; object != nullptr; object = object->Parent()) {
        if (Animator* animator = object->GetComponent<Animator>()) {
            animator->PoseNow();
        }
    }
}

// The last advance's pose, from the state faded out of to the current one.
void Animator::FadeIn() {
    Playback& p = playback_;
    const float weight = p.fadeWeight;
    // The pose buffer must already hold the current state's pose; it is mixed in place, and a
    // weight of 0.25 takes a quarter of it.
    Evaluate(p.faded, p.fadingPose);
    for (std::size_t i = 0; i < p.pose.size(); ++i) {
        Pose& pose = p.pose[i];
        const Pose& fading = p.fadingPose[i];
        pose.position = fading.position + (pose.position - fading.position) * weight;
        pose.rotation = Blend(fading.rotation, pose.rotation, weight);
        pose.scale = fading.scale + (pose.scale - fading.scale) * weight;
    }
}

Animator::Span Animator::Play(PlayHead& head, float deltaTime, const Clip& clip) {
    Span span{head.time, head.time, 0};
    if (clip.loop) {
        float time = head.time + deltaTime;
        // From 0.8 in a 1 s clip, a step of 1.5 gives 2.3: two wraps, with 0.3 left as the new
        // time.
        int wraps = static_cast<int>(time / clip.length);
        time -= static_cast<float>(wraps) * clip.length;
        // Rounding can leave the remainder at the full length, or slightly below zero; these steps
        // keep the time from 0 up to, but not including, the length.
        if (time >= clip.length) {
            time -= clip.length;
            ++wraps;
        }
        head.time = std::max(time, 0.0f);
        head.plays += wraps;
        span.wraps = wraps;
    } else {
        head.time = std::min(head.time + deltaTime, clip.length);
    }
    span.to = head.time;
    return span;
}

// The root curves are in the animated object's frame at the clip's start; a stretch of them is
// turned into a move in the object's frame now.
void Animator::MoveRoot(const Clip& clip, const Span& span) {
    const auto position = [&](float t) { return Sample(clip.rootPosition, t, Vec3(0.0f)); };
    const auto rotation = [&](float t) { return Sample(clip.rootRotation, t, IdentityRotation()); };
    const auto stretch = [&](float from, float to, Vec3& move, Quat& turn) {
        // Undoing the rotation at the start of the stretch puts its move and turn in the object's
        // frame at that moment. The move is then turned by the stretches before it, so it must be
        // added before the turn is updated.
        const Quat base = glm::inverse(rotation(from));
        move += turn * (base * (position(to) - position(from)));
        turn = turn * (base * rotation(to));
    };
    Vec3 move{0.0f};
    Quat turn = IdentityRotation();
    if (span.wraps == 0) {
        stretch(span.from, span.to, move, turn);
    } else {
        // Two wraps from 0.8 to 0.3 make three stretches: 0.8 to the end, one whole play, then 0
        // to 0.3. Sampling just the two ends would lose the distance covered by the wraps.
        stretch(span.from, clip.length, move, turn);
        for (int i = 1; i < span.wraps; ++i) {
            stretch(0.0f, clip.length, move, turn);
        }
        stretch(0.0f, span.to, move, turn);
    }
    SceneObject& body = Object();
    // The move is in the frame the object had before this advance, so the position must be set
    // before the rotation changes.
    body.SetLocalPosition(body.LocalPosition() + body.LocalRotation() * (move * body.LocalScale()));
    body.SetLocalRotation(glm::normalize(body.LocalRotation() * turn));
}

void Animator::Evaluate(const PlayHead& head, std::vector<Pose>& out) const {
    const Playback& p = playback_;
    // Starting from rest returns parts this clip does not animate to their rest pose, including
    // those named by other states or earlier sets.
    for (std::size_t i = 0; i < p.parts.size(); ++i) {
        out[i] = {p.parts[i].restPosition, p.parts[i].restRotation, p.parts[i].restScale};
    }
    const Clip& clip = ClipOf(head);
    const int first = p.stateTracks[head.state];
    for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
        const int part = p.trackParts[first + static_cast<int>(k)];
        if (part < 0) {
            continue;
        }
        const Track& track = clip.tracks[k];
        Pose& pose = out[part];
        // Curves hold changes from the rest pose: positions are added, rotations applied after the
        // rest rotation in the part's own frame, and scales multiplied.
        pose.position += Sample(track.position, head.time, Vec3(0.0f));
        pose.rotation = pose.rotation * Sample(track.rotation, head.time, IdentityRotation());
        pose.scale *= Sample(track.scale, head.time, Vec3(1.0f));
    }
}

// Most channels hold still from one advance to the next (the ones the clip does not key), and
// writing a part's rotation normalises it: a channel given the value it was given last, on a part
// that still holds what that write left, is not written again, since the write would change
// nothing.
void Animator::WritePose() {
    Playback& p = playback_;
    for (std::size_t i = 0; i < p.parts.size(); ++i) {
        SceneObject* object = p.parts[i].object.Get();
        // The object is gone, but its entry stays because trackParts refers to parts by index.
        if (object == nullptr) {
            continue;
        }
        Part& part = p.parts[i];
        const Pose& pose = p.pose[i];
        if (!Same(pose.position, part.given.position) ||
            !Same(object->LocalPosition(), part.held.position)) {
            object->SetLocalPosition(pose.position);
            part.given.position = pose.position;
            part.held.position = object->LocalPosition();
        }
        if (!Same(pose.rotation, part.given.rotation) ||
            !Same(object->LocalRotation(), part.held.rotation)) {
            object->SetLocalRotation(pose.rotation);
            part.given.rotation = pose.rotation;
            // Read back instead of copied from the pose, because the stored rotation is the
            // normalised one and may differ in its bits.
            part.held.rotation = object->LocalRotation();
        }
        if (!Same(pose.scale, part.given.scale) || !Same(object->LocalScale(), part.held.scale)) {
            object->SetLocalScale(pose.scale);
            part.given.scale = pose.scale;
            part.held.scale = object->LocalScale();
        }
    }
}

// Given a NaN, a part's first advance writes every channel: only a NaN pose could match it, and
// the setters refuse that one anyway.
Animator::Pose Animator::UnwrittenPose() {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    return Pose{Vec3{kNaN}, Quat{kNaN, kNaN, kNaN, kNaN}, Vec3{kNaN}};
}

// Each moment of a play fires once: stretches are [from, to), and a clip that does not loop
// closes its last stretch at its end. An operation that swaps the set or deactivates the body
// ends the firing.
void Animator::FireEvents(const Clip& clip, const Span& span, const AnimationSet& set) {
    if (clip.events.empty()) {
        return;
    }
    const auto fire = [&](float from, float to, bool closed) {
        for (const AnimationEvent& event : clip.events) {
            const bool inside =
                event.time >= from && (event.time < to || (closed && event.time <= to));
            if (!inside) {
                continue;
            }
            // Tested before each event, since the operation run for the one before may have
            // changed either; false also stops the stretches that follow.
            if (playback_.set != &set || !Object().IsLive()) {
                return false;
            }
            if (!Operations::InvokeUpward(event.operation, Object())) {
                LogLine("keepdash: animation event \"" + event.operation +
                        "\" found nothing to run on \"" + Object().Name() + "\"");
            }
        }
        return true;
    };
    if (!clip.loop) {
        // A finished clip rests with both ends at its length, and without this test the closed end
        // would fire an event there again on each advance.
        if (span.to > span.from) {
            fire(span.from, span.to, span.to >= clip.length);
        }
        return;
    }
    if (span.wraps == 0) {
        fire(span.from, span.to, false);
        return;
    }
    // The end stays open when looping, as the next stretch takes up at 0. The stretches match
    // those of MoveRoot.
    bool going = fire(span.from, clip.length, false);
    for (int i = 1; i < span.wraps && going; ++i) {
        going = fire(0.0f, clip.length, false);
    }
    if (going) {
        fire(0.0f, span.to, false);
    }
}

// ---- activation ---------------------------------------------------------------------------

void Animator::OnActivate() {
    // In a world without the system the animator is not registered; if advanced by other means, it
    // writes its pose at once.
    if (AnimationSystem* system = GetWorld()->FindSystem<AnimationSystem>()) {
        playback_.system = system;
        system->Add(*this);
    }
}

void Animator::OnDeactivate() {
    // The last advance's pose must be written before ResetPlayback puts the play head back at the
    // entry state.
    PoseNow();
    if (playback_.system != nullptr) {
        playback_.system->Remove(*this);
        playback_.system = nullptr;
    }
    ResetPlayback();
}

}  // namespace kd
