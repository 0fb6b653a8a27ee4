#pragma once
// ScreenCapture: the game's way to ask for a picture of the screen without knowing about the
// window. A request made during a frame is taken by the renderer once that frame is drawn and
// written as a PNG at the screen's resolution. Headless runs keep no renderer: requests wait
// unanswered (tests read them with TakeRequests).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/World.h"

namespace kd {

class ScreenCapture final : public WorldSystem {
public:
    /// The world's capture service, added when it has none.
    static ScreenCapture& Install(World& world);
    /// The world's capture service, or null.
    static ScreenCapture* Of(const World* world);

    /// Asks for a picture of the current frame at `path`. A bare file name (no '/') goes into
    /// the default folder; a path with a folder is used as it is. Returns the path written to.
    std::string Request(std::string_view path);
    /// The folder for bare names; "" (the start) means the working directory.
    void SetDefaultFolder(std::string folder) { defaultFolder_ = std::move(folder); }
    const std::string& DefaultFolder() const { return defaultFolder_; }

    /// The moment, in milliseconds since the epoch, that pictures of frame `frame` are named by:
    /// `clock()` read at the frame's first request, the same for every later one of that frame,
    /// so that pictures asked for together are told apart however long the frame takes.
    long long FrameMoment(std::uint64_t frame, long long (*clock)());

    /// The paths asked for since the last call, in order (the renderer writes them).
    std::vector<std::string> TakeRequests();
    bool HasRequests() const { return !requests_.empty(); }

    /// Writes the trace's "picture" line for the request `path`: written when `error` is "",
    /// else not, for that reason.
    static void TraceAnswer(const std::string& path, std::string_view error);

    /// The name screen pictures get: "<width>x<height>_<local time>.png", the local time of
    /// the moment `epochMilliseconds` as yyyy-MM-dd_HH-mm-ss.fff.
    static std::string TimestampName(Vec2 screen, long long epochMilliseconds);

private:
    std::string defaultFolder_;
    std::vector<std::string> requests_;
    std::uint64_t momentFrame_ = 0;
    long long moment_ = -1;  ///< none read yet
};

}  // namespace kd
