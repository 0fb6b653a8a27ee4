/*
 * Names screenshots and requests them without two sharing a file. TakeSS builds a name from the
 * screen size and the frame's moment, then numbers it if the last picture had the same one or a
 * file already bears it. Both checks are needed, as a picture just requested is not on disk yet.
 */
#include "game/UtilScript.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/Operations.h"
#include "platform/World.h"
#include "platform/graphics/ScreenCapture.h"

namespace kd {

namespace {

long long WallClockMilliseconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

// The name taken last, and how many pictures have had it, so that pictures within one
// millisecond are told apart before their files exist (they are written after the frame).
struct LastName {
    std::string folder;
    std::string stem;
    int repeats = 0;
};

// One record for the whole run, shared by all calls of TakeSS.
LastName& Last() {
    static LastName last;
    return last;
}

// The picture's name without ".png".
std::string Stem(const World& world, long long milliseconds) {
    std::string name = ScreenCapture::TimestampName(world.ScreenSize(), milliseconds);
    // Cuts the last four characters, so the name must end in ".png".
    name.resize(name.size() - std::string_view(".png").size());
    return name;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    // With an error code a failed look-up gives false instead of throwing.
    return std::filesystem::exists(path, error);
}

std::string InFolder(const std::string& name) {
    return UtilScript::ssFolder.empty() ? name : UtilScript::ssFolder + "/" + name;
}

}  // namespace

std::string UtilScript::ssFolder;
long long (*UtilScript::clock)() = &WallClockMilliseconds;

std::string UtilScript::TakeSS(World& world) {
    ScreenCapture& capture = ScreenCapture::Install(world);
    const std::string stem = Stem(world, capture.FrameMoment(world.FrameCount(), clock));
    LastName& last = Last();
    // The first picture keeps the plain name; the next two of the same moment and folder get "_2"
    // and "_3".
    int repeat = last.stem == stem && last.folder == ssFolder ? last.repeats + 1 : 1;
    std::string name = stem + ".png";
    const auto numbered = [&stem](int n) { return stem + "_" + std::to_string(n) + ".png"; };
    if (repeat > 1) {
        name = numbered(repeat);
    }
    const auto onDisk = [&capture](const std::string& path) {
        // A path without a slash is looked for in the capture's default folder, if it has one.
        return FileExists(path.find('/') == std::string::npos && !capture.DefaultFolder().empty()
                              ? capture.DefaultFolder() + "/" + path
                              : path);
    };
    while (onDisk(InFolder(name))) {
        name = numbered(++repeat);
    }
    // Stored after the search on disk, so the next picture counts on from the number really taken.
    last = LastName{ssFolder, stem, repeat};
    capture.Request(InFolder(name));
    return name;
}

void UtilScript::RegisterOperations() {
    Operations::RegisterStatic("UtilScript.TakeSS", [](World& world) { TakeSS(world); });
}

}  // namespace kd
