/*
 * Turns a JSON script into settings and a time-ordered event list, then plays the events into a
 * world. Load checks the whole text and gives either a complete script or the first fault. ApplyTo
 * merges the settings into the run's options, FrameTime answers for each frame, and Feed hands
 * over the events that are due and belongs before the frame's step. Feed moves a cursor forward
 * and never rewinds it, so a loaded script plays through once.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <tuple>

#include "app/InputRecorder.h"
#include "platform/FileContents.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/World.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace kd {

namespace {

using Json = nlohmann::json;

// Serves positions and window sizes alike. `out` is written only when the value is an array of
// exactly two numbers.
bool ReadPosition(const Json& value, Vec2& out) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        return false;
    }
    out = Vec2{value[0].get<float>(), value[1].get<float>()};
    return true;
}

bool IsPositiveNumber(const Json& value) {
    return value.is_number() && value.get<double>() > 0.0;
}

// The parser marks a plain non-negative integer as unsigned; the second test takes one that is
// stored as signed. A number written with a fraction, such as 5.0, is refused.
bool IsWholeNumber(const Json& value) {
    return value.is_number_unsigned() ||
           (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

// From 1 to 65536 inclusive, which also keeps the later conversion to int within range.
bool IsPixelCount(const Json& value) {
    return IsWholeNumber(value) && value.get<std::uint64_t>() > 0 &&
           value.get<std::uint64_t>() <= 1u << 16;
}

}  // namespace

// Each setting may be absent and then leaves its member of `out` as it was. A fault can leave
// `out` half filled; Load drops the whole script in that case.
bool InputScript::ReadRecorded(const Json& root, const std::string& path, Recorded& out,
                               std::string& error) {
    const auto fault = [&](const std::string& what) {
        error = path + ": " + what;
        return false;
    };
    // The contains test has to come first, here and below: `root` is const, and operator[] on a
    // const object must not be given a missing key.
    if (root.contains("seed")) {
        if (!IsWholeNumber(root["seed"])) {
            return fault("\"seed\" wants a whole number");
        }
        out.seed = root["seed"].get<std::uint64_t>();
    }
    if (root.contains("size")) {
        const Json& size = root["size"];
        if (!size.is_array() || size.size() != 2 || !IsPixelCount(size[0]) ||
            !IsPixelCount(size[1])) {
            return fault("\"size\" wants [width, height] in pixels");
        }
        out.size = std::pair{size[0].get<int>(), size[1].get<int>()};
    }
    if (root.contains("set")) {
        if (!root["set"].is_object()) {
            return fault("\"set\" wants an object of store keys and whole numbers");
        }
        for (const auto& [key, value] : root["set"].items()) {
            if (!value.is_number_integer() || value.get<std::int64_t>() < INT32_MIN ||
                value.get<std::int64_t>() > INT32_MAX) {
                return fault("set/" + key + ": wants a 32-bit whole number");
            }
            out.presets.emplace_back(key, value.get<std::int32_t>());
        }
    }
    if (root.contains("dt")) {
        // The same bounds as --dt. The message spells them out, so it must change along with the
        // constants.
        if (!IsPositiveNumber(root["dt"]) || root["dt"].get<double>() < kShortestFrame ||
            root["dt"].get<double>() > kLongestFrame) {
            return fault("\"dt\" wants a frame time in seconds from 0.0001 to 1");
        }
        out.frameTime = root["dt"].get<double>();
    }
    if (root.contains("frameTimes")) {
        const Json& times = root["frameTimes"];
        if (!times.is_array()) {
            return fault("\"frameTimes\" wants a list of frame times in seconds");
        }
        out.frameTimes.reserve(times.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            // Unlike "dt", a listed time only has to be above 0; the two bounds are not applied to
            // it.
            if (!IsPositiveNumber(times[i])) {
                return fault("frameTimes/" + std::to_string(i) + ": wants seconds above 0");
            }
            out.frameTimes.push_back(times[i].get<double>());
        }
    }
    if (root.contains("frames")) {
        if (!IsWholeNumber(root["frames"])) {
            return fault("\"frames\" wants a whole number");
        }
        out.frames = root["frames"].get<std::uint64_t>();
    }
    return true;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadFileContents(path, text, error)) {
        error = path + ": " + error;
        return std::nullopt;
    }
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = path + ": " + JsonSyntaxError(text, e.byte, e.what());
        return std::nullopt;
    } catch (const Json::out_of_range& e) {
        // A number past a double's range ("1e400") is no syntax error to the parser, but it is
        // as unreadable: "number overflow parsing '1e400'".
        const std::string_view what = e.what();
        // The library's text starts with a tag, as in "[json.exception.out_of_range.406] number
        // overflow parsing '1e400'"; only what follows the first "] " is kept.
        error = path + ": " + std::string(what.substr(what.find("] ") + 2));
        return std::nullopt;
    }
    if (!root.is_object() || !root.contains("events") || !root["events"].is_array()) {
        error = path + ": expected an object with an \"events\" list";
        return std::nullopt;
    }
    InputScript script;
    if (!ReadRecorded(root, path, script.recorded_, error)) {
        return std::nullopt;
    }
    const Json& events = root["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Json& e = events[i];
        const std::string where = path + ": events/" + std::to_string(i) + ": ";
        if (!e.is_object() || !e.contains("t") || !e["t"].is_number()) {
            error = where + "expected an object with a time \"t\" in seconds";
            return std::nullopt;
        }
        Event event;
        event.time = e["t"].get<double>();
        static constexpr std::pair<const char*, Kind> kPointerKinds[] = {
            {"press", Kind::Press}, {"move", Kind::Move}, {"release", Kind::Release}};
        bool known = false;
        // An event is meant to carry one kind, but several are not refused: each pointer value
        // present is checked and the last match wins, so "press" with "release" plays as a
        // release. "tap", "key" and the window kinds below replace an earlier match in the same
        // way.
        for (const auto& [name, kind] : kPointerKinds) {
            if (e.contains(name)) {
                if (!ReadPosition(e[name], event.position)) {
                    error = where + "\"" + name + "\" wants [x, y] in pixels";
                    return std::nullopt;
                }
                event.kind = kind;
                known = true;
            }
        }
        if (e.contains("tap")) {
            if (!e["tap"].is_string()) {
                error = where + "\"tap\" wants the name of a widget's object";
                return std::nullopt;
            }
            event.kind = Kind::Tap;
            event.widget = e["tap"].get<std::string>();
            known = true;
        }
        if (e.contains("key")) {
            const std::optional<GameKey> key =
                e["key"].is_string() ? KeyNamed(e["key"].get<std::string>()) : std::nullopt;
            if (!key) {
                error = where + "\"key\" wants \"F12\", \"Esc\", \"P\" or \"Back\"";
                return std::nullopt;
            }
            event.kind = Kind::Key;
            event.key = *key;
            known = true;
        }
        if (e.contains("window") || e.contains("resize")) {
            if (!ReadWindowEvent(e, where, event, error)) {
                return std::nullopt;
            }
            known = true;
        }
        if (!known) {
            error = where +
                    "expected one of \"press\", \"move\", \"release\", \"tap\", \"key\", "
                    "\"window\" or \"resize\"";
            return std::nullopt;
        }
        script.events_.push_back(std::move(event));
    }
    // Files need not be in time order. The sort must be stable: a press and a release with the
    // same "t", as a recording has for one frame, would otherwise be free to change places.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return script;
}

namespace {
constexpr std::pair<WindowAction, const char*> kWindowActions[] = {
    {WindowAction::TogglePause, "pause"},
    {WindowAction::LookAway, "lookAway"},
    {WindowAction::Background, "background"}};
constexpr std::pair<GameKey, const char*> kKeys[] = {
    {GameKey::F12, "F12"}, {GameKey::Esc, "Esc"}, {GameKey::P, "P"}, {GameKey::Back, "Back"}};
}  // namespace

// Returns a string literal, so InputRecorder can keep the bare pointer until it writes. A GameKey
// without a row in kKeys would come out as "F12", and be replayed as that key.
const char* KeyName(GameKey key) {
    for (const auto& [known, name] : kKeys) {
        if (known == key) {
            return name;
        }
    }
    return "F12";
}

// The match is exact: "Esc" is found, while "esc" gives nullopt and makes Load refuse the script.
std::optional<GameKey> KeyNamed(std::string_view name) {
    for (const auto& [key, known] : kKeys) {
        if (name == known) {
            return key;
        }
    }
    return std::nullopt;
}

// Reads the same table as ReadWindowEvent, so that what is recorded can be loaded. An action
// without a row would be written as "pause".
const char* WindowActionName(WindowAction action) {
    for (const auto& [known, name] : kWindowActions) {
        if (known == action) {
            return name;
        }
    }
    return "pause";
}

void ApplyWindowAction(World& world, WindowAction action) {
    switch (action) {
        case WindowAction::TogglePause:
            Operations::InvokeFirstInWorld("PauseController.TogglePause", world);
            break;
        case WindowAction::LookAway:
            world.ApplicationPause();
            break;
        case WindowAction::Background:
            world.ApplicationBackground();
            break;
    }
}

// A "resize" is taken first, and a "window" beside it is then ignored. The new size travels in
// `position`; both sides must be above 0, but fractions pass, unlike in "size".
bool InputScript::ReadWindowEvent(const Json& e, const std::string& where, Event& event,
                                  std::string& error) {
    if (e.contains("resize")) {
        if (!ReadPosition(e["resize"], event.position) || event.position.x <= 0.0f ||
            event.position.y <= 0.0f) {
            error = where + "\"resize\" wants [width, height] in pixels";
            return false;
        }
        event.kind = Kind::Resize;
        return true;
    }
    const Json& name = e["window"];
    for (const auto& [action, known] : kWindowActions) {
        if (name.is_string() && name.get<std::string>() == known) {
            event.kind = Kind::Window;
            event.action = action;
            return true;
        }
    }
    error = where + "\"window\" wants \"pause\", \"lookAway\" or \"background\"";
    return false;
}

void InputScript::ApplyTo(Options& options) const {
    if (recorded_.seed) {
        options.seed = *recorded_.seed;
    }
    if (recorded_.size) {
        std::tie(options.width, options.height) = *recorded_.size;
        options.sizeGiven = true;
    }
    if (recorded_.frameTime) {
        options.frameTime = *recorded_.frameTime;
        options.frameTimeGiven = true;
    }
    // The script's values go in front, so the command line's come later in the list: a script's
    // K=1 with --set K=2 gives K=1, K=2, and the later one prevails when they are set in order.
    options.presets.insert(options.presets.begin(), recorded_.presets.begin(),
                           recorded_.presets.end());
    // A length given on the command line, in frames or in seconds, outranks the recorded one.
    if (recorded_.frames && !options.frames && !options.seconds) {
        options.frames = recorded_.frames;
    }
}

// With three listed times, frames 0 to 2 use the list and frame 3 falls back to "dt". Without a
// "dt" the result is empty: the script names no time for that frame.
std::optional<double> InputScript::FrameTime(std::uint64_t frame) const {
    if (frame < recorded_.frameTimes.size()) {
        return recorded_.frameTimes[frame];
    }
    return recorded_.frameTime;
}

void InputScript::Feed(World& world, InputRecorder* recorder,
                       const std::function<void(GameKey)>& press) {
    Pointer& pointer = world.Input();
    // Ends the tap begun by the previous call, before any new event. The press and its release
    // thus reach the world in different frames.
    if (tapRelease_) {
        pointer.Release(*tapRelease_);
        tapRelease_.reset();
    }
    const double now = world.RealTime();
    // Takes every event that is due, however many fall into one frame. The small allowance is for
    // rounding: ten additions of 0.1 give 0.9999999999999999, and an event at 1.0 would otherwise
    // wait one frame more.
    while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
        const Event& event = events_[next_++];
        switch (event.kind) {
            case Kind::Press:
                pointer.Press(event.position);
                break;
            case Kind::Move:
                pointer.Move(event.position);
                break;
            case Kind::Release:
                pointer.Release(event.position);
                break;
            case Kind::Tap:
                Tap(world, event.widget);
                break;
            case Kind::Window:
                ApplyWindowAction(world, event.action);
                // Actions and resizes do not pass through the pointer's queue, where BeforeStep
                // would pick them up, so they are noted here. `recorder` may be null.
                if (recorder != nullptr) {
                    recorder->Note(world, event.action);
                }
                break;
            case Kind::Key:
                // The answer to a key is left to the caller, and no note of it is made here.
                press(event.key);
                break;
            case Kind::Resize:
                // The size is set before the note, because NoteResize reads it back from the
                // world.
                world.SetScreenSize(event.position);
                if (recorder != nullptr) {
                    recorder->NoteResize(world);
                }
                break;
        }
    }
}

// The widget is looked up when the tap is due, not when the script is loaded, so the tap lands
// where the widget is at that moment. If it cannot be found or has no bounds on screen, a log line
// says so and the run goes on.
void InputScript::Tap(World& world, const std::string& widget) {
    SceneObject* object = world.Find(widget);
    const Widget* shown =
        object != nullptr && object->IsLive() ? object->GetComponent<Widget>() : nullptr;
    UiSystem* ui = world.FindSystem<UiSystem>();
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    if (shown == nullptr || ui == nullptr || !ui->ScreenBounds(world, *shown, min, max)) {
        LogLine("keepdash: input script: no shown widget named \"" + widget + "\" to tap");
        return;
    }
    // Bounds from (100, 200) to (300, 260) give a press at (200, 230).
    const Vec2 centre = (min + max) * 0.5f;
    world.Input().Press(centre);
    // The release uses this stored point, even if the widget has moved by the next call. A
    // recording keeps the pair as plain pointer events, without the widget's name.
    tapRelease_ = centre;
}

}  // namespace kd
