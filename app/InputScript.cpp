#include "app/InputScript.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/FileContents.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace kd {

namespace {

using Json = nlohmann::json;

bool ReadPosition(const Json& value, Vec2& out) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        return false;
    }
    out = Vec2{value[0].get<float>(), value[1].get<float>()};
    return true;
}

}  // namespace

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
    }
    if (!root.is_object() || !root.contains("events") || !root["events"].is_array()) {
        error = path + ": expected an object with an \"events\" list";
        return std::nullopt;
    }
    InputScript script;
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
        if (!known) {
            error = where + "expected one of \"press\", \"move\", \"release\" or \"tap\"";
            return std::nullopt;
        }
        script.events_.push_back(std::move(event));
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return script;
}

void InputScript::Feed(World& world) {
    Pointer& pointer = world.Input();
    if (tapRelease_) {
        pointer.Release(*tapRelease_);
        tapRelease_.reset();
    }
    const double now = world.RealTime();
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
        }
    }
}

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
    const Vec2 centre = (min + max) * 0.5f;
    world.Input().Press(centre);
    tapRelease_ = centre;
}

}  // namespace kd
