/*
 * Fills the animation library from JSON and finds clips, sets, states and triggers by name. A file
 * is read into local lists first and joins the library only if it added no errors, so a bad file
 * changes nothing. Lookups scan in order and return the first match.
 */
#include "platform/anim/AnimationSet.h"

#include <iterator>

#include "platform/FileContents.h"
#include "platform/anim/AnimationSetReader.h"

namespace kd {

int AnimationSet::TriggerIndex(std::string_view wanted) const {
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i] == wanted) {
            return static_cast<int>(i);
        }
    }
    return Transition::kNoTrigger;
}

int AnimationSet::StateIndex(std::string_view wanted) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void AnimationSet::IndexTransitions() {
    leaving.assign(states.size(), {});
    for (std::size_t state = 0; state < states.size(); ++state) {
        const int here = static_cast<int>(state);
        for (const Transition& t : transitions) {
            // With the transitions any-to-1 and 1-to-0, state 0 gets the first and state 1 only
            // the second, since an any-state transition is not listed for its own target.
            if (t.from == Transition::kAnyState ? t.to != here : t.from == here) {
                leaving[state].push_back(t);
            }
        }
    }
}

bool AnimationLibrary::LoadFile(const std::string& path, DataErrors& errors) {
    std::string text;
    std::string why;
    if (!ReadFileContents(path, text, why)) {
        errors.Add(path, "", why);
        return false;
    }
    return LoadText(text, path, errors);
}

bool AnimationLibrary::LoadText(std::string_view text, const std::string& origin,
                                DataErrors& errors) {
    // The caller's list may already hold faults of other files, so only its growth counts.
    const std::size_t before = errors.Count();
    Json root;
    if (!ParseJson(origin, text, root, errors)) {
        return false;
    }
    std::vector<std::unique_ptr<Clip>> clips;
    std::vector<std::unique_ptr<AnimationSet>> sets;
    AnimationSetReader(origin, *this, errors).Read(root, clips, sets);
    if (errors.Count() != before) {
        return false;
    }
    for (const auto& set : sets) {
        set->IndexTransitions();
    }
    // Only the owning pointers move; the clips stay where they are, so the states' clip pointers
    // remain valid.
    std::move(clips.begin(), clips.end(), std::back_inserter(clips_));
    std::move(sets.begin(), sets.end(), std::back_inserter(sets_));
    return true;
}

const AnimationSet* AnimationLibrary::FindSet(std::string_view name) const {
    for (const auto& set : sets_) {
        if (set->name == name) {
            return set.get();
        }
    }
    return nullptr;
}

const Clip* AnimationLibrary::FindClip(std::string_view name) const {
    for (const auto& clip : clips_) {
        if (clip->name == name) {
            return clip.get();
        }
    }
    return nullptr;
}

}  // namespace kd
