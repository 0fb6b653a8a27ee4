/*
 * Queues picture paths in a world service until a renderer collects them. Request resolves and
 * appends a path, and TakeRequests hands over the whole queue. FrameMoment holds one clock reading
 * per frame, in the milliseconds TimestampName takes.
 */
#include "platform/graphics/ScreenCapture.h"

#include <cmath>
#include <memory>

#include "platform/LocalTime.h"
#include "platform/Trace.h"

namespace kd {

ScreenCapture& ScreenCapture::Install(World& world) {
    if (ScreenCapture* existing = world.FindSystem<ScreenCapture>()) {
        return *existing;
    }
    return world.AddSystem(std::make_unique<ScreenCapture>());
}

ScreenCapture* ScreenCapture::Of(const World* world) {
    return world != nullptr ? world->FindSystem<ScreenCapture>() : nullptr;
}

std::string ScreenCapture::Request(std::string_view path) {
    std::string full(path);
    if (path.find('/') == std::string_view::npos && !defaultFolder_.empty()) {
        full = defaultFolder_;
        // Folder "shots" and name "a.png" give "shots/a.png", with or without the folder's own
        // slash.
        if (!full.ends_with('/')) {
            full += '/';
        }
        full += path;
    }
    requests_.push_back(full);
    return full;
}

long long ScreenCapture::FrameMoment(std::uint64_t frame, long long (*clock)()) {
    // momentFrame_ starts at 0, so only the negative moment_ makes frame 0 read the clock.
    if (moment_ < 0 || momentFrame_ != frame) {
        moment_ = clock();
        momentFrame_ = frame;
    }
    return moment_;
}

std::vector<std::string> ScreenCapture::TakeRequests() {
    std::vector<std::string> taken;
    // Swapping leaves the queue empty, so no request is handed out twice.
    taken.swap(requests_);
    return taken;
}

void ScreenCapture::TraceAnswer(const std::string& path, std::string_view error) {
    if (TraceEvent e{"picture"}) {
        // Without a slash, rfind gives npos and adding 1 wraps to 0, keeping the whole path.
        e.Field("name", std::string_view(path).substr(path.rfind('/') + 1))
            .Field("path", path)
            .Field("written", error.empty());
        if (!error.empty()) {
            e.Field("error", error);
        }
    }
}

std::string ScreenCapture::TimestampName(Vec2 screen, long long epochMilliseconds) {
    return std::to_string(std::lround(screen.x)) + "x" + std::to_string(std::lround(screen.y)) +
           "_" +
           FormatLocalTime("yyyy-MM-dd_HH-mm-ss.fff", epochMilliseconds / 1000,
                           static_cast<int>(epochMilliseconds % 1000)) +
           ".png";
}

}  // namespace kd
