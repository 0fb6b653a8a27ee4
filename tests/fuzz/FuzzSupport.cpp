/*
 * Gives fuzz targets their process-wide helpers and a one-call run of the game. The log buffer and
 * the scratch folders are function-local statics, set up on first use and then shared by the
 * inputs the process handles. PlayHeadless instead builds its store and world anew on each call,
 * so one input's play leaves nothing in them for the next.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "app/GameSetup.h"
#include "app/RunDriver.h"
#include "app/Runs.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/graphics/GraphicsScene.h"
#include "platform/graphics/ScreenCapture.h"
#include "platform/store/PreferenceStore.h"

namespace kd::fuzz {

void Fail(std::string_view what, std::string_view detail) {
    // The views need not end in a null, so each is printed by its length, which `%.*s` takes as an
    // int.
    std::fprintf(stderr, "%.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    __builtin_trap();
}

std::string& QuietLog() {
    static std::string logged;
    // Initialised once, so later calls only empty the buffer. The sink needs `logged` to be
    // static, since it is called long after this function returns.
    static const bool installed = [] {
        SetLogToStderr(false);
        SetLogSink([](std::string_view line) { logged += std::string(line) + "\n"; });
        return true;
    }();
    (void)installed;
    logged.clear();
    return logged;
}

namespace {

// Removed when the process ends normally: libFuzzer's fork mode starts a process a job, and each
// would leave its copy of the data folder behind. A crash leaves it, beside its finding.
struct ScratchFolders {
    std::map<std::string, std::string, std::less<>> byName;
    ~ScratchFolders() {
        for (const auto& [name, folder] : byName) {
            // The overload that takes an error code: a failed removal must not throw out of a
            // destructor.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
};

}  // namespace

const std::string& ScratchFolder(std::string_view name) {
    static ScratchFolders scratch;
    auto& folders = scratch.byName;
    if (const auto found = folders.find(name); found != folders.end()) {
        return found->second;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("keepdash-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
    // A crashed process leaves its folder behind, and a later one may get the same process id.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Map nodes do not move, so references handed out earlier outlive later insertions.
    return folders.emplace(std::string(name), folder.string()).first->second;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, so that a failure to flush the last bytes is seen too.
    out.close();
    if (!out) {
        Fail("the fuzz input could not be written", path);
    }
}

std::string_view TextOf(const std::uint8_t* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

bool PlayHeadless(const GameSetup& setup, const Options& options) {
    PreferenceStore store("");
    // The presets go in first, so that they are in the store Prepare is given.
    for (const auto& [key, value] : options.presets) {
        store.SetInt(key, value);
    }
    World world;
    world.Rng().Seed(options.seed);
    world.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    setup.Prepare(world, store, options.seed);
    GraphicsScene::Install(world);
    ScreenCapture::Install(world);
    std::string error;
    const std::unique_ptr<RunDriver> driver = RunDriver::Make(options, error);
    if (driver == nullptr) {
        return false;
    }
    RunHeadless(world, options, *driver);
    return true;
}

}  // namespace kd::fuzz
