/*
 * Turns the JSON of an animation file into clips and sets, and goes on after a fault so that one
 * run reports as many as it can. Clips are read before sets, because a set's states point at
 * clips, either from the same file or already in the library. Within a set, states come before the
 * entry and the transitions, which refer to them by index. The small value readers at the end
 * report a wrong type themselves and tell the caller only whether to go on. Items with faults stay
 * in the output lists; AnimationLibrary::LoadText drops the whole file once an error has been
 * added.
 */
#include "platform/anim/AnimationSetReader.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace kd {
namespace {

// The keys allowed at each level of the file. CheckKeys judges an object by its list, so a key
// newly read below must be added here too.
const std::vector<std::string_view> kFileKeys{"clips", "sets"};
const std::vector<std::string_view> kClipKeys{"length", "loop", "parts", "rootMotion", "events"};
const std::vector<std::string_view> kPartKeys{"position", "rotation", "scale"};
// No scale here: a clip has root curves for position and rotation only.
const std::vector<std::string_view> kRootKeys{"position", "rotation"};
const std::vector<std::string_view> kEventKeys{"time", "operation"};
const std::vector<std::string_view> kSetKeys{"entry", "states", "transitions", "triggers"};
const std::vector<std::string_view> kTransitionKeys{"from", "to", "trigger", "exitTime", "blend"};

// A clip whose length is wrong bounds no key, so that one fault is not reported at every key.
constexpr float kNoLength = std::numeric_limits<float>::infinity();

// Searches the items read from this file, which the library does not hold until the whole file has
// passed.
template <class T>
const T* FindNew(const std::vector<std::unique_ptr<T>>& list, std::string_view name) {
    for (const auto& item : list) {
        if (item->name == name) {
            return item.get();
        }
    }
    return nullptr;
}

std::string Format(float value) {
    std::ostringstream out;
    // A stream writes 0.5 where std::to_string would write 0.500000, which keeps messages short.
    out << value;
    return out.str();
}

// Changes nothing; it gives ReadCurve a converter for positions and scales, as AsRotation is for
// rotations.
Vec3 AsVector(Vec3 v) {
    return v;
}

Quat AsRotation(Vec3 degrees) {
    // Converted once at load, so that playback blends quaternions and does not deal with angles.
    return EulerRotation(degrees);
}

}  // namespace

void AnimationSetReader::Read(const Json& root, std::vector<std::unique_ptr<Clip>>& clips,
                              std::vector<std::unique_ptr<AnimationSet>>& sets) {
    if (!IsObject(root, "", "an object with \"clips\" and \"sets\"")) {
        return;
    }
    CheckKeys(root, kFileKeys, file_, "", "an animation file", errors_);
    ReadNamed(
        root, "clips", "clip", clips,
        [this](std::string_view name) { return library_.FindClip(name) != nullptr; },
        [this](const Json& value, const std::string& place, Clip& clip) {
            ReadClip(value, place, clip);
        });
    // Must follow the clips: the reader passed here looks up state clips in the list that the call
    // above filled.
    ReadNamed(
        root, "sets", "set", sets,
        [this](std::string_view name) { return library_.FindSet(name) != nullptr; },
        [this, &clips](const Json& value, const std::string& place, AnimationSet& set) {
            ReadSet(value, place, clips, set);
        });
}

// The walk shared by clips and sets: known tells whether the library has the name already, and
// readOne fills the new item from its JSON value. A missing section is no fault, so a file may
// hold clips alone or sets alone.
template <class T, class Known, class ReadOne>
void AnimationSetReader::ReadNamed(const Json& root, const char* key, const std::string& kind,
                                   std::vector<std::unique_ptr<T>>& into, Known known,
                                   ReadOne readOne) {
    const std::string list = ChildPath("", key);
    const Json* named = Entries(root, key, list, "an object of named " + kind + "s");
    if (named == nullptr) {
        return;
    }
    for (const auto& [name, value] : named->items()) {
        const std::string place = ChildPath(list, name);
        // A taken name is reported, yet the item is still read, so that faults inside it show up
        // in the same run.
        if (known(name)) {
            Error(place, "a " + kind + " of this name exists already");
        }
        auto item = std::make_unique<T>();
        item->name = name;
        readOne(value, place, *item);
        // Added even when readOne found faults. A set that names a faulty clip then finds it, and
        // is not blamed for a missing one.
        into.push_back(std::move(item));
    }
}

// ---- clips --------------------------------------------------------------------------------

void AnimationSetReader::ReadClip(const Json& value, const std::string& place, Clip& clip) {
    if (!IsObject(value, place, "a clip")) {
        return;
    }
    CheckKeys(value, kClipKeys, file_, place, "a clip", errors_);
    // The bound for key and event times, kept apart from clip.length, which may take a wrong
    // value. With a length of -1 the bound stays infinite, and a key at 0.5 is not reported as
    // well.
    float length = kNoLength;
    if (const Json* given = Member(value, "length")) {
        const std::string at = ChildPath(place, "length");
        if (Number(*given, at, clip.length)) {
            if (clip.length > 0.0f) {
                length = clip.length;
            } else {
                Error(at, "must be more than 0");
            }
        }
    } else {
        Error(place, "missing \"length\"");
    }
    if (const Json* loop = Member(value, "loop")) {
        if (loop->is_boolean()) {
            clip.loop = loop->get<bool>();
        } else {
            Error(ChildPath(place, "loop"), "expected true or false, found " + Describe(*loop));
        }
    }
    // Null means either no parts or a value of the wrong type, which Entries has reported; both
    // leave the clip without tracks.
    if (const Json* parts =
            Entries(value, "parts", ChildPath(place, "parts"), "an object of part paths")) {
        ReadParts(*parts, ChildPath(place, "parts"), length, clip);
    }
    // Root motion uses the same channel reader as a part, with a null scale curve because it has
    // none.
    if (const Json* motion = Member(value, "rootMotion")) {
        ReadChannels(*motion, ChildPath(place, "rootMotion"), length, true, clip.rootPosition,
                     clip.rootRotation, nullptr);
    }
    if (const Json* events = Member(value, "events")) {
        ReadEvents(*events, ChildPath(place, "events"), length, clip);
    }
}

void AnimationSetReader::ReadParts(const Json& value, const std::string& place, float length,
                                   Clip& clip) {
    for (const auto& [path, channels] : value.items()) {
        // An empty path would name the animated object itself, whose motion is kept in the clip's
        // root curves.
        if (path.empty()) {
            Error(ChildPath(place, path),
                  "the animated object itself moves by \"rootMotion\", not a part");
            continue;
        }
        // The reference holds only until the next emplace_back; ReadChannels fills this track and
        // does not touch the list.
        Track& track = clip.tracks.emplace_back();
        track.path = path;
        ReadChannels(channels, ChildPath(place, path), length, false, track.position,
                     track.rotation, &track.scale);
    }
}

void AnimationSetReader::ReadChannels(const Json& value, const std::string& place, float length,
                                      bool root, Curve<Vec3>& position, Curve<Quat>& rotation,
                                      Curve<Vec3>* scale) {
    // Each channel may be left out, and its curve then stays empty. The root flag picks the
    // allowed keys and the wording of messages.
    if (!IsObject(value, place,
                  root ? "an object of position and rotation keys"
                       : "an object of position, rotation and scale keys")) {
        return;
    }
    CheckKeys(value, root ? kRootKeys : kPartKeys, file_, place, root ? "root motion" : "a part",
              errors_);
    if (const Json* keys = Member(value, "position")) {
        ReadCurve(*keys, ChildPath(place, "position"), length, position, AsVector);
    }
    if (const Json* keys = Member(value, "rotation")) {
        ReadCurve(*keys, ChildPath(place, "rotation"), length, rotation, AsRotation);
    }
    // For root motion the pointer is null, so a scale given there is not read; CheckKeys gets the
    // list without that key.
    if (const Json* keys = Member(value, "scale"); keys != nullptr && scale != nullptr) {
        ReadCurve(*keys, ChildPath(place, "scale"), length, *scale, AsVector);
    }
}

// Keys are written [time, x, y, z]; rotations give Euler degrees.
template <class T, class Convert>
void AnimationSetReader::ReadCurve(const Json& value, const std::string& place, float length,
                                   Curve<T>& curve, Convert convert) {
    // An empty list is a fault too: a channel that should stay at rest is left out altogether.
    if (!value.is_array() || value.empty()) {
        Error(place, "expected a list of keys [time, x, y, z], found " + Describe(value));
        return;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& key = value[i];
        const std::string at = ChildPath(place, i);
        if (!key.is_array() || key.size() != 4 ||
            !std::all_of(key.begin(), key.end(), [](const Json& n) { return n.is_number(); })) {
            Error(at, "expected a key [time, x, y, z], found " + Describe(key));
            // A malformed key is passed over and the rest are still checked, so one run shows the
            // faults of the whole curve.
            continue;
        }
        const float time = key[0].get<float>();
        // Both ends belong to the clip: with a length of 2, keys at 0 and 2 pass and one at 2.5 is
        // reported.
        if (time < 0.0f || time > length) {
            Error(at, "time " + Format(time) + " outside the clip (0 to " + Format(length) + ")");
        } else if (!curve.empty() && time < curve.back().time) {
            // Compared with the last key accepted, so after 0 and 1 a key at 0.5 is refused.
            // SampleCurve needs this order for its binary search. Equal times pass and make a
            // jump: from that time on the later key's value counts.
            Error(at, "keys must be in time order");
        } else {
            const Vec3 v{key[1].get<float>(), key[2].get<float>(), key[3].get<float>()};
            curve.push_back({time, convert(v)});
        }
    }
}

void AnimationSetReader::ReadEvents(const Json& value, const std::string& place, float length,
                                    Clip& clip) {
    if (!value.is_array()) {
        Error(place, "expected a list of {\"time\", \"operation\"}, found " + Describe(value));
        return;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string at = ChildPath(place, i);
        if (!IsObject(value[i], at, "an event {\"time\", \"operation\"}")) {
            continue;
        }
        CheckKeys(value[i], kEventKeys, file_, at, "an event", errors_);
        const Json* time = Member(value[i], "time");
        const Json* operation = Member(value[i], "operation");
        // Without both values there is nothing to run or no time to run it at, so no event is
        // made.
        if (time == nullptr || operation == nullptr) {
            Error(at, "needs \"time\" and \"operation\"");
            continue;
        }
        AnimationEvent& event = clip.events.emplace_back();
        // Number is tested first: if it fails, the time keeps its default and no second fault is
        // added for the range.
        if (Number(*time, ChildPath(at, "time"), event.time) &&
            (event.time < 0.0f || event.time > length)) {
            Error(ChildPath(at, "time"), "outside the clip (0 to " + Format(length) + ")");
        }
        // Only the dot is checked, so "CharacterManager.Falling" passes and "Falling" is reported;
        // whether such an operation exists is not looked up here.
        if (Text(*operation, ChildPath(at, "operation"), event.operation) &&
            event.operation.find('.') == std::string::npos) {
            Error(ChildPath(at, "operation"), "expected \"Type.Operation\"");
        }
    }
    // Unlike keys, events may be written in any order. Those at the same time keep their order in
    // the file: 0.8, 0.2 (first), 0.2 (second) becomes 0.2 (first), 0.2 (second), 0.8.
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

// ---- sets ---------------------------------------------------------------------------------

void AnimationSetReader::ReadSet(const Json& value, const std::string& place,
                                 const std::vector<std::unique_ptr<Clip>>& clips,
                                 AnimationSet& set) {
    if (!IsObject(value, place, "a set")) {
        return;
    }
    CheckKeys(value, kSetKeys, file_, place, "a set", errors_);
    const Json* states = Member(value, "states");
    if (states == nullptr || !states->is_object() || states->empty()) {
        // Everything else in a set names its states.
        Error(place, "needs \"states\": an object of state name to clip name");
        return;
    }
    // Must come before the entry and the transitions, since StateRef searches the states filled in
    // here.
    ReadStates(*states, ChildPath(place, "states"), clips, set);
    if (const Json* entry = Member(value, "entry")) {
        StateRef(*entry, ChildPath(place, "entry"), set, set.entry);
    } else {
        Error(place, "missing \"entry\" (the state the set starts in)");
    }
    // The list is optional, because a transition adds a trigger not yet known. Read first, it
    // fixes the lower indexes: with only "Jump" listed, a transition that then names "Land" gets
    // index 1.
    if (const Json* triggers = Member(value, "triggers")) {
        ReadTriggers(*triggers, ChildPath(place, "triggers"), set);
    }
    if (const Json* list = Member(value, "transitions")) {
        const std::string at = ChildPath(place, "transitions");
        if (!list->is_array()) {
            Error(at, "expected a list, found " + Describe(*list));
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            // The transition is filled in place. ReadTransition may add triggers to the set but no
            // transitions, so the reference stays good during the call.
            ReadTransition((*list)[i], ChildPath(at, i), set, set.transitions.emplace_back());
        }
    }
}

void AnimationSetReader::ReadStates(const Json& value, const std::string& place,
                                    const std::vector<std::unique_ptr<Clip>>& clips,
                                    AnimationSet& set) {
    // A state's index is its place in this walk. The entry and the transitions store such indexes,
    // so the states must not be reordered afterwards.
    for (const auto& [name, clipName] : value.items()) {
        const std::string at = ChildPath(place, name);
        std::string wanted;
        const Clip* clip = nullptr;
        if (Text(clipName, at, wanted)) {
            // Clips of this file come first, then those loaded earlier; a set can so use clips
            // from a file read before its own.
            clip = FindNew(clips, wanted);
            if (clip == nullptr) {
                clip = library_.FindClip(wanted);
            }
            if (clip == nullptr) {
                Error(at, "no clip named \"" + wanted + "\"");
            }
        }
        // Kept without its clip too, so that the transitions naming it are judged on their own.
        set.states.push_back({name, clip});
    }
}

void AnimationSetReader::ReadTriggers(const Json& value, const std::string& place,
                                      AnimationSet& set) {
    if (!value.is_array()) {
        Error(place, "expected a list of names, found " + Describe(value));
        return;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The index is not needed here; the call is made to add the name. A name listed twice is
        // added once.
        int index = 0;
        TriggerRef(value[i], ChildPath(place, i), set, index);
    }
}

void AnimationSetReader::ReadTransition(const Json& value, const std::string& place,
                                        AnimationSet& set, Transition& transition) {
    if (!IsObject(value, place, "a transition")) {
        return;
    }
    CheckKeys(value, kTransitionKeys, file_, place, "a transition", errors_);
    const Json* from = Member(value, "from");
    const Json* to = Member(value, "to");
    if (from == nullptr || to == nullptr) {
        Error(place, "needs \"from\" (a state or \"*\") and \"to\"");
        return;
    }
    // For "*" the transition keeps its default from, which is kAnyState. A value that is no string
    // is merely unequal here, and StateRef then reports it.
    const bool fromAny = *from == "*";
    if (!fromAny) {
        StateRef(*from, ChildPath(place, "from"), set, transition.from);
    }
    StateRef(*to, ChildPath(place, "to"), set, transition.to);
    const Json* trigger = Member(value, "trigger");
    if (trigger != nullptr) {
        TriggerRef(*trigger, ChildPath(place, "trigger"), set, transition.trigger);
    }
    const Json* exitTime = Member(value, "exitTime");
    // False only when an exit time is given but is not a number; that is reported already, so the
    // check for a missing condition below is skipped.
    const bool exitRead =
        exitTime == nullptr || Number(*exitTime, ChildPath(place, "exitTime"), transition.exitTime);
    if (const Json* blend = Member(value, "blend")) {
        const std::string at = ChildPath(place, "blend");
        // A blend of 0 is allowed; when none is given, the default of Transition stays.
        if (Number(*blend, at, transition.blend) && transition.blend < 0.0f) {
            Error(at, "must not be negative");
        }
    }
    // Something must hold the transition back. A negative exit time means none, so -0.5 without a
    // trigger is reported just like no exit time at all.
    if (trigger == nullptr && exitRead && transition.exitTime < 0.0f) {
        Error(place, "needs a \"trigger\", an \"exitTime\" or both");
    }
    // An exit time alone is not enough here. A transition from "*" with neither condition gets
    // both messages.
    if (fromAny && trigger == nullptr) {
        Error(place, "a transition from any state needs a \"trigger\"");
    }
}

bool AnimationSetReader::StateRef(const Json& value, const std::string& place,
                                  const AnimationSet& set, int& index) {
    std::string name;
    if (!Text(value, place, name)) {
        return false;
    }
    // An unknown name stores -1, which in a transition's from would read as any state. The error
    // reported with it makes LoadText drop the set before it is used. If the value is no string,
    // index is left as it was.
    index = set.StateIndex(name);
    if (index < 0) {
        Error(place, "no state named \"" + name + "\" in this set");
    }
    return index >= 0;
}

bool AnimationSetReader::TriggerRef(const Json& value, const std::string& place, AnimationSet& set,
                                    int& index) {
    std::string name;
    if (!Text(value, place, name)) {
        return false;
    }
    // Finds the trigger or adds it, so each name has one index per set however many transitions
    // use it.
    index = set.TriggerIndex(name);
    if (index != Transition::kNoTrigger) {
        return true;
    }
    // Known names have returned above, so only new ones count. With 64 triggers the indexes run
    // from 0 to 63, and a 65th name is refused with index left at kNoTrigger.
    if (set.triggers.size() >= AnimationSet::kMaxTriggers) {
        Error(place,
              "more than " + std::to_string(AnimationSet::kMaxTriggers) + " triggers in one set");
        return false;
    }
    // Taken before the push, so it is the place the new name gets: 2 when two triggers exist.
    index = static_cast<int>(set.triggers.size());
    set.triggers.push_back(name);
    return true;
}

// ---- values -------------------------------------------------------------------------------

const Json* AnimationSetReader::Entries(const Json& parent, const char* key,
                                        const std::string& place, std::string_view what) {
    const Json* entries = Member(parent, key);
    // A missing key gives null without a fault and a wrong type gives null with one, so callers
    // need a single test.
    return entries == nullptr || IsObject(*entries, place, what) ? entries : nullptr;
}

bool AnimationSetReader::IsObject(const Json& value, const std::string& place,
                                  std::string_view what) {
    if (!value.is_object()) {
        // The text in what completes the sentence after "expected", so callers pass a noun phrase
        // such as "a clip".
        Error(place, "expected " + std::string(what) + ", found " + Describe(value));
    }
    return value.is_object();
}

bool AnimationSetReader::Number(const Json& value, const std::string& place, float& out) {
    // On failure out is not written, so the field keeps its default. Whole numbers are accepted as
    // well as fractions.
    if (!value.is_number()) {
        Error(place, "expected a number, found " + Describe(value));
        return false;
    }
    out = value.get<float>();
    return true;
}

bool AnimationSetReader::Text(const Json& value, const std::string& place, std::string& out) {
    // Nothing is converted: the number 5 is not taken for the name "5". As in Number, out stays
    // unchanged on failure.
    if (!value.is_string()) {
        Error(place, "expected a string, found " + Describe(value));
        return false;
    }
    out = value.get<std::string>();
    return true;
}

void AnimationSetReader::Error(const std::string& place, std::string what) {
    // Each error added here makes LoadText reject the whole file, so this is no place for mere
    // warnings.
    errors_.Add(file_, place, std::move(what));
}

}  // namespace kd
