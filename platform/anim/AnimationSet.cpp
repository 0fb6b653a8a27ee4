/*
 * Turns JSON text into clips and animation sets and appends them to the library, or leaves the
 * library as it was when the text has a fault. Loading a file ends in the same path as loading
 * text: parse, let a Reader check the tree and fill two local lists, then move both lists into the
 * library. Clips are read before sets because a set holds plain pointers to clips, found by name
 * among the new ones or those loaded earlier. So a file whose sets use another file's clips must
 * be loaded after it. Inside a set, names become indices into its state and trigger lists, which
 * is why states are read first.
 */
#include "platform/anim/AnimationSet.h"

#include "platform/FileContents.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kd {
namespace {

using Json = nlohmann::ordered_json;

// Reads one file's clips and sets; the first fault stops it with "origin: place: what".
class Reader {
public:
    // Keeps a view of `origin` and a reference to the library, so both must outlive the reader.
    // The library is only searched here, not changed.
    Reader(std::string_view origin, const AnimationLibrary& library)
        : origin_(origin), library_(library) {}

    // Fills the caller's lists as it goes, so after a false return they may hold the entries read
    // before the fault and must be thrown away. Both sections are optional; an empty object is
    // valid and adds nothing.
    bool Read(const Json& root, std::vector<std::unique_ptr<Clip>>& clips,
              std::vector<std::unique_ptr<AnimationSet>>& sets) {
        if (!root.is_object()) {
            return Fail("", "expected an object with \"clips\" and \"sets\"");
        }
        // Both sections are known to be objects after this loop, so the loops below can walk their
        // named entries without further checks.
        for (const auto& [key, value] : root.items()) {
            if (key != "clips" && key != "sets") {
                return Fail(key, "unknown entry (expected \"clips\" or \"sets\")");
            }
            if (!value.is_object()) {
                return Fail(key, "expected an object of named entries");
            }
        }
        // The order is fixed here and not taken from the file: a text that writes "sets" before
        // "clips" still gets its clips first, and ReadSet can find them.
        if (root.contains("clips")) {
            for (const auto& [name, value] : root["clips"].items()) {
                // A name must be new to the library as well as to this text, so a lookup by name
                // has one answer and a later load cannot replace a clip that sets already point
                // to.
                if (library_.FindClip(name) != nullptr || FindNew(clips, name) != nullptr) {
                    return Fail("clips." + name, "a clip of this name exists already");
                }
                auto clip = std::make_unique<Clip>();
                clip->name = name;
                if (!ReadClip(value, "clips." + name, *clip)) {
                    return false;
                }
                clips.push_back(std::move(clip));
            }
        }
        if (root.contains("sets")) {
            for (const auto& [name, value] : root["sets"].items()) {
                if (library_.FindSet(name) != nullptr || FindNew(sets, name) != nullptr) {
                    return Fail("sets." + name, "a set of this name exists already");
                }
                auto set = std::make_unique<AnimationSet>();
                set->name = name;
                if (!ReadSet(value, "sets." + name, clips, *set)) {
                    return false;
                }
                sets.push_back(std::move(set));
            }
        }
        return true;
    }

    const std::string& Error() const { return error_; }

private:
    // Searches what this text has added so far; the library does not know those entries until the
    // whole text has passed.
    template <class T>
    static const T* FindNew(const std::vector<std::unique_ptr<T>>& list, std::string_view name) {
        for (const auto& item : list) {
            if (item->name == name) {
                return item.get();
            }
        }
        return nullptr;
    }

    // Returns false so that a check can report and leave in one statement. With an empty place the
    // middle part drops out: "a.json: expected an object...", against "a.json: clips.run.length:
    // must be more than 0".
    bool Fail(const std::string& place, const std::string& what) {
        error_ = std::string(origin_) + ": " + (place.empty() ? "" : place + ": ") + what;
        return false;
    }

    // Checks the type before the keys, so after a true result the caller may use `contains` and
    // look up entries. Refusing unknown keys makes a misspelt optional entry an error instead of a
    // silently missing one.
    bool OnlyKeys(const Json& object, const std::string& place,
                  std::initializer_list<std::string_view> allowed) {
        if (!object.is_object()) {
            return Fail(place, "expected an object");
        }
        for (const auto& [key, value] : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                return Fail(place, "unknown entry \"" + key + "\"");
            }
        }
        return true;
    }

    // Accepts whole numbers as well as fractions, so a length may be written 2 or 2.0. `out` is
    // untouched on failure.
    bool Number(const Json& value, const std::string& place, float& out) {
        if (!value.is_number()) {
            return Fail(place, "expected a number");
        }
        out = value.get<float>();
        return true;
    }

    bool Text(const Json& value, const std::string& place, std::string& out) {
        if (!value.is_string()) {
            return Fail(place, "expected a string");
        }
        out = value.get<std::string>();
        return true;
    }

    // Keys are written [time, x, y, z]; rotations give Euler degrees.
    template <class T, class Convert>
    bool ReadCurve(const Json& value, const std::string& place, float length, Curve<T>& curve,
                   Convert convert) {
        // An empty list is refused, so a curve that is written at all has at least one key;
        // leaving the entry out is the way to have none.
        if (!value.is_array() || value.empty()) {
            return Fail(place, "expected a list of keys [time, x, y, z]");
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            const Json& key = value[i];
            const std::string at = place + "[" + std::to_string(i) + "]";
            if (!key.is_array() || key.size() != 4 ||
                !std::all_of(key.begin(), key.end(), [](const Json& n) { return n.is_number(); })) {
                return Fail(at, "expected a key [time, x, y, z]");
            }
            const float time = key[0].get<float>();
            // Both ends count as inside: with a length of 1.5, a key at 1.5 passes and one at 1.6
            // fails.
            if (time < 0.0f || time > length) {
                return Fail(
                    at, "time " + Format(time) + " outside the clip (0 to " + Format(length) + ")");
            }
            // Equal times are allowed, so two keys at 0.5 can make a value jump there; only a step
            // back in time fails. Keys are not sorted for the writer, unlike events.
            if (!curve.empty() && time < curve.back().time) {
                return Fail(at, "keys must be in time order");
            }
            // The three numbers are converted as they are read, so a rotation curve stores
            // quaternions and no Euler angles remain after loading.
            const Vec3 v{key[1].get<float>(), key[2].get<float>(), key[3].get<float>()};
            curve.push_back({time, convert(v)});
        }
        return true;
    }

    // A stream writes 1.5 where `std::to_string` would give 1.500000, which keeps the messages
    // readable.
    static std::string Format(float value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    static Vec3 AsVector(Vec3 v) { return v; }
    static Quat AsRotation(Vec3 degrees) { return EulerRotation(degrees); }

    // `root` picks the allowed entries and `scale` says where scale keys go. Root motion passes
    // true and null, so "scale" there is reported as an unknown entry; parts pass false and a
    // curve. A channel that is not written leaves its curve empty.
    bool ReadChannels(const Json& value, const std::string& place, float length, bool root,
                      Curve<Vec3>& position, Curve<Quat>& rotation, Curve<Vec3>* scale) {
        if (root ? !OnlyKeys(value, place, {"position", "rotation"})
                 : !OnlyKeys(value, place, {"position", "rotation", "scale"})) {
            return false;
        }
        if (value.contains("position") &&
            !ReadCurve(value["position"], place + ".position", length, position, AsVector)) {
            return false;
        }
        if (value.contains("rotation") &&
            !ReadCurve(value["rotation"], place + ".rotation", length, rotation, AsRotation)) {
            return false;
        }
        if (scale != nullptr && value.contains("scale") &&
            !ReadCurve(value["scale"], place + ".scale", length, *scale, AsVector)) {
            return false;
        }
        return true;
    }

    bool ReadClip(const Json& value, const std::string& place, Clip& clip) {
        if (!OnlyKeys(value, place, {"length", "loop", "parts", "rootMotion", "events"})) {
            return false;
        }
        // The length comes before all else that has times, because curve keys and events are
        // checked against it.
        if (!value.contains("length")) {
            return Fail(place, "missing \"length\"");
        }
        if (!Number(value["length"], place + ".length", clip.length)) {
            return false;
        }
        // Written as a negated "more than" so that anything not truly above 0 fails, zero and
        // negatives alike.
        if (!(clip.length > 0.0f)) {
            return Fail(place + ".length", "must be more than 0");
        }
        if (value.contains("loop")) {
            if (!value["loop"].is_boolean()) {
                return Fail(place + ".loop", "expected true or false");
            }
            clip.loop = value["loop"].get<bool>();
        }
        if (value.contains("parts")) {
            if (!value["parts"].is_object()) {
                return Fail(place + ".parts", "expected an object of part paths");
            }
            for (const auto& [path, channels] : value["parts"].items()) {
                // An empty path would mean the animated object itself, whose movement is kept
                // apart in the root curves.
                if (path.empty()) {
                    return Fail(place + ".parts",
                                "the animated object itself moves by \"rootMotion\", not a part");
                }
                Track track;
                track.path = path;
                if (!ReadChannels(channels, place + ".parts." + path, clip.length, false,
                                  track.position, track.rotation, &track.scale)) {
                    return false;
                }
                clip.tracks.push_back(std::move(track));
            }
        }
        if (value.contains("rootMotion") &&
            !ReadChannels(value["rootMotion"], place + ".rootMotion", clip.length, true,
                          clip.rootPosition, clip.rootRotation, nullptr)) {
            return false;
        }
        if (value.contains("events")) {
            return ReadEvents(value["events"], place + ".events", clip);
        }
        return true;
    }

    // Events may be written in any order and come out sorted by time. The clip's length must
    // already be set, as it bounds the event times.
    bool ReadEvents(const Json& value, const std::string& place, Clip& clip) {
        if (!value.is_array()) {
            return Fail(place, "expected a list of {\"time\", \"operation\"}");
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string at = place + "[" + std::to_string(i) + "]";
            AnimationEvent event;
            if (!OnlyKeys(value[i], at, {"time", "operation"})) {
                return false;
            }
            if (!value[i].contains("time") || !value[i].contains("operation")) {
                return Fail(at, "needs \"time\" and \"operation\"");
            }
            if (!Number(value[i]["time"], at + ".time", event.time) ||
                !Text(value[i]["operation"], at + ".operation", event.operation)) {
                return false;
            }
            if (event.time < 0.0f || event.time > clip.length) {
                return Fail(at + ".time", "outside the clip (0 to " + Format(clip.length) + ")");
            }
            // Only the presence of a dot is checked; whether the type and operation exist is not
            // known here.
            if (event.operation.find('.') == std::string::npos) {
                return Fail(at + ".operation", "expected \"Type.Operation\"");
            }
            clip.events.push_back(std::move(event));
        }
        // The stable sort keeps the written order of events that share a time: A at 0.8, B at 0.2,
        // C at 0.8 become B, A, C.
        std::stable_sort(
            clip.events.begin(), clip.events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        return true;
    }

    // Order matters: the entry state and the transitions are stored as indices, so the state list
    // must be complete before either is read.
    bool ReadSet(const Json& value, const std::string& place,
                 const std::vector<std::unique_ptr<Clip>>& clips, AnimationSet& set) {
        if (!OnlyKeys(value, place, {"entry", "states", "transitions", "triggers"})) {
            return false;
        }
        if (!value.contains("states") || !value["states"].is_object() || value["states"].empty()) {
            return Fail(place, "needs \"states\": an object of state name to clip name");
        }
        // The JSON type keeps the written order of entries, so a state's index is its position in
        // the file. Several states may use the same clip.
        for (const auto& [name, clipName] : value["states"].items()) {
            std::string wanted;
            if (!Text(clipName, place + ".states." + name, wanted)) {
                return false;
            }
            // Names are unique across both places, so searching the new clips first affects no
            // result; it only lets a set use clips from its own text.
            const Clip* clip = FindNew(clips, wanted);
            if (clip == nullptr) {
                clip = library_.FindClip(wanted);
            }
            if (clip == nullptr) {
                return Fail(place + ".states." + name, "no clip named \"" + wanted + "\"");
            }
            // The pointer is to a clip owned through a `unique_ptr`, so it stays good when that
            // owner is later moved into the library.
            set.states.push_back({name, clip});
        }
        if (!value.contains("entry")) {
            return Fail(place, "missing \"entry\" (the state the set starts in)");
        }
        if (!StateRef(value["entry"], place + ".entry", set, set.entry)) {
            return false;
        }
        // Listed triggers are read before the transitions so that they take the first indices, in
        // the order listed. Names first met in a transition follow after them.
        if (value.contains("triggers") && !ReadTriggers(value["triggers"], place, set)) {
            return false;
        }
        if (value.contains("transitions")) {
            const Json& list = value["transitions"];
            if (!list.is_array()) {
                return Fail(place + ".transitions", "expected a list");
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                Transition transition;
                if (!ReadTransition(list[i], place + ".transitions[" + std::to_string(i) + "]", set,
                                    transition)) {
                    return false;
                }
                set.transitions.push_back(transition);
            }
        }
        return true;
    }

    bool ReadTriggers(const Json& value, const std::string& place, AnimationSet& set) {
        if (!value.is_array()) {
            return Fail(place + ".triggers", "expected a list of names");
        }
        // The index is not needed here; the call is made for its effect of adding the name. A name
        // listed twice keeps its first index and takes no second place.
        for (std::size_t i = 0; i < value.size(); ++i) {
            int index = 0;
            if (!TriggerRef(value[i], place + ".triggers[" + std::to_string(i) + "]", set, index)) {
                return false;
            }
        }
        return true;
    }

    // Entries that are left out keep the defaults of `Transition`, and the checks at the end judge
    // the result as a whole, defaults included.
    bool ReadTransition(const Json& value, const std::string& place, AnimationSet& set,
                        Transition& transition) {
        if (!OnlyKeys(value, place, {"from", "to", "trigger", "exitTime", "blend"})) {
            return false;
        }
        if (!value.contains("from") || !value.contains("to")) {
            return Fail(place, "needs \"from\" (a state or \"*\") and \"to\"");
        }
        // "*" is tested before the state names, so a state called "*" could not be named as the
        // start of a transition. A value that is not a string compares unequal and is then
        // reported by StateRef.
        if (value["from"] == "*") {
            transition.from = Transition::kAnyState;
        } else if (!StateRef(value["from"], place + ".from", set, transition.from)) {
            return false;
        }
        if (!StateRef(value["to"], place + ".to", set, transition.to)) {
            return false;
        }
        if (value.contains("trigger") &&
            !TriggerRef(value["trigger"], place + ".trigger", set, transition.trigger)) {
            return false;
        }
        if (value.contains("exitTime") &&
            !Number(value["exitTime"], place + ".exitTime", transition.exitTime)) {
            return false;
        }
        if (value.contains("blend") &&
            !Number(value["blend"], place + ".blend", transition.blend)) {
            return false;
        }
        // A negative exit time counts as none, whether written or left at its default. So without
        // a trigger, an exit time of 0 passes and one of -1 fails.
        if (transition.trigger == Transition::kNoTrigger && transition.exitTime < 0.0f) {
            return Fail(place, "needs a \"trigger\", an \"exitTime\" or both");
        }
        // An exit time alone is enough for a transition from a named state, but not for one that
        // can start from any state.
        if (transition.from == Transition::kAnyState &&
            transition.trigger == Transition::kNoTrigger) {
            return Fail(place, "a transition from any state needs a \"trigger\"");
        }
        if (transition.blend < 0.0f) {
            return Fail(place + ".blend", "must not be negative");
        }
        return true;
    }

    // Looks only at states already in the set, and an unknown name is an error. `index` is -1
    // after such a failure.
    bool StateRef(const Json& value, const std::string& place, const AnimationSet& set,
                  int& index) {
        std::string name;
        if (!Text(value, place, name)) {
            return false;
        }
        // `Fail` runs only when the index is negative, and its false then becomes the result.
        index = set.StateIndex(name);
        return index >= 0 || Fail(place, "no state named \"" + name + "\" in this set");
    }

    // Unlike a state, a name not seen before is added to the set, so the "triggers" list may be
    // left out and transitions alone can declare the names.
    bool TriggerRef(const Json& value, const std::string& place, AnimationSet& set, int& index) {
        std::string name;
        if (!Text(value, place, name)) {
            return false;
        }
        index = set.TriggerIndex(name);
        if (index == Transition::kNoTrigger) {
            // Tested before the name is added, so the list can reach the limit but not pass it.
            // Using a known name again still works when the list is full.
            if (set.triggers.size() >= AnimationSet::kMaxTriggers) {
                return Fail(place, "more than " + std::to_string(AnimationSet::kMaxTriggers) +
                                       " triggers in one set");
            }
            // The size before the push is the index the new name will have: with two triggers
            // present, the third gets 2.
            index = static_cast<int>(set.triggers.size());
            set.triggers.push_back(name);
        }
        return true;
    }

    std::string_view origin_;
    const AnimationLibrary& library_;
    // Empty until a check fails. Callers return at once on false, so the message of the first
    // fault is the one that stays.
    std::string error_;
};

}  // namespace

// The result is a position in `triggers`, the same number transitions store. An unknown name gives
// `kNoTrigger`, which TriggerRef takes as the sign to add it.
int AnimationSet::TriggerIndex(std::string_view wanted) const {
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i] == wanted) {
            return static_cast<int>(i);
        }
    }
    return Transition::kNoTrigger;
}

// A position in `states`, or -1 for an unknown name, which StateRef turns into an error.
int AnimationSet::StateIndex(std::string_view wanted) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The path doubles as the origin of the text, so faults in reading the file and faults in its
// content both begin with it.
bool AnimationLibrary::LoadFile(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadFileContents(path, text, error)) {
        error = path + ": " + error;
        return false;
    }
    return LoadText(text, path, error);
}

// May be called repeatedly to build up one library. `error` is written only on failure, so the
// return value is what tells success.
bool AnimationLibrary::LoadText(std::string_view text, std::string_view origin,
                                std::string& error) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The byte offset of the parse error goes along with the text to form the message.
        error = std::string(origin) + ": " + JsonSyntaxError(text, e.byte, e.what());
        return false;
    }
    Reader reader(origin, *this);
    // Held apart from the library until the whole text has passed, so a fault in the last set also
    // drops the clips read before it.
    std::vector<std::unique_ptr<Clip>> clips;
    std::vector<std::unique_ptr<AnimationSet>> sets;
    if (!reader.Read(root, clips, sets)) {
        error = reader.Error();
        return false;
    }
    // Only the owning pointers move; the clips and sets stay where they are in memory, so the clip
    // pointers inside the new sets remain valid.
    std::move(clips.begin(), clips.end(), std::back_inserter(clips_));
    std::move(sets.begin(), sets.end(), std::back_inserter(sets_));
    return true;
}

// A linear search that gives null for an unknown name. The library keeps ownership, and later
// loads that grow the list do not move the set.
const AnimationSet* AnimationLibrary::FindSet(std::string_view name) const {
    for (const auto& set : sets_) {
        if (set->name == name) {
            return set.get();
        }
    }
    return nullptr;
}

// Also used while a text is being read, where it sees only clips from earlier successful loads.
const Clip* AnimationLibrary::FindClip(std::string_view name) const {
    for (const auto& clip : clips_) {
        if (clip->name == name) {
            return clip.get();
        }
    }
    return nullptr;
}

}  // namespace kd
