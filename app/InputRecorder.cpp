/*
 * Gathers a run in memory, frame by frame, and turns it into one JSON script when Write is called.
 * BeforeStep and the Note methods append to a single event list, stamped with the world's real
 * time before the step, so events of one frame share a time and keep the order of the calls.
 * BeforeStep must run once for each step, since its frame times also give the script's frame
 * count.
 */
#include "app/InputRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/OutputFile.h"
#include "platform/World.h"

namespace kd {

namespace {

using Json = nlohmann::json;

// About an hour of frames at 60 per second, and as many events, before either list grows.
constexpr std::size_t kReservedFrames = 1u << 18;

// These words become keys of the script's events, so they must match the ones InputScript::Load
// looks for.
const char* Name(Pointer::Type type) {
    switch (type) {
        case Pointer::Type::Press:
            return "press";
        case Pointer::Type::Move:
            return "move";
        case Pointer::Type::Release:
            return "release";
    }
    return "move";
}

// Compares neighbours exactly, without a tolerance. An empty list counts as equal, so Write tests
// for that itself.
bool AllEqual(const std::vector<double>& values) {
    return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

}  // namespace

InputRecorder::InputRecorder(std::uint64_t seed,
                             std::vector<std::pair<std::string, std::int32_t>> storeValues)
    : seed_(seed), storeValues_(std::move(storeValues)) {
    frameTimes_.reserve(kReservedFrames);
    events_.reserve(kReservedFrames);
}

void InputRecorder::BeforeStep(const World& world, double frameTime) {
    // The script's starting size is the one at the first step; later changes are events of their
    // own.
    if (frameTimes_.empty()) {
        size_ = world.ScreenSize();
    }
    frameTimes_.push_back(frameTime);
    for (const Pointer::Event& event : world.Input().Queued()) {
        events_.push_back({world.RealTime(), Name(event.type), event.position, nullptr});
    }
}

void InputRecorder::Note(const World& world, WindowAction action) {
    events_.push_back({world.RealTime(), "window", Vec2{0.0f}, WindowActionName(action)});
}

void InputRecorder::NoteKey(const World& world, GameKey key) {
    events_.push_back({world.RealTime(), "key", Vec2{0.0f}, KeyName(key)});
}

void InputRecorder::NoteResize(const World& world) {
    events_.push_back({world.RealTime(), "resize", world.ScreenSize(), nullptr});
}

bool InputRecorder::Write(const std::string& path, std::string& error) const {
    Json script = {{"seed", seed_},
                   {"size", {static_cast<int>(size_.x), static_cast<int>(size_.y)}},
                   {"frames", frameTimes_.size()}};
    Json set = Json::object();
    for (const auto& [key, value] : storeValues_) {
        set[key] = value;
    }
    script["set"] = std::move(set);
    // A headless run's frames are all alike: one number says it.
    if (!frameTimes_.empty() && AllEqual(frameTimes_)) {
        script["dt"] = frameTimes_.front();
    } else {
        script["frameTimes"] = frameTimes_;
    }
    Json events = Json::array();
    for (const TimedEvent& timed : events_) {
        Json event = {{"t", timed.time}};
        // A word replaces the pair of numbers: {"t": 0.5, "key": "Esc"} as against {"t": 0.5,
        // "press": [270.0, 600.0]}.
        if (timed.word != nullptr) {
            event[timed.kind] = timed.word;
        } else {
            event[timed.kind] = {static_cast<double>(timed.value.x),
                                 static_cast<double>(timed.value.y)};
        }
        events.push_back(std::move(event));
    }
    script["events"] = std::move(events);
    std::FILE* out = OpenOutputFile(path, false);
    if (out == nullptr) {
        error = path + ": cannot write the recording: " + OutputOpenError(errno);
        return false;
    }
    const std::string text = script.dump() + '\n';
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose can change errno, so the write's own fault is saved before it.
    const int writeError = errno;
    // Closing flushes what is still buffered, so a full disk may show only here. The call stands
    // first in the test so that the file is closed even after a short write.
    if (std::fclose(out) != 0 || !written) {
        error =
            path + ": cannot write the recording: " + std::strerror(written ? errno : writeError);
        return false;
    }
    return true;
}

}  // namespace kd
