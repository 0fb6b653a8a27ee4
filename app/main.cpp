// keepdash: the game's entry point. Parses the command line, sets up the world and runs it,
// in a window or headless.

#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/InputScript.h"
#include "app/OutputCheck.h"
#include "app/QuitSignal.h"
#include "app/RunDriver.h"
#include "app/RunReport.h"
#include "app/Runs.h"
#include "game/TutorialController.h"
#include "game/UtilScript.h"
#include "gamebase/PreferenceKeys.h"
#include "platform/CacheFile.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/data/JsonSupport.h"
#include "platform/graphics/GraphicsScene.h"
#include "platform/graphics/ScreenCapture.h"
#include "platform/store/PreferenceStore.h"

namespace {

// An installed keepdash finds its data in share/keepdash/data beside its bin folder; a build
// that is not installed reads the source tree's data/ folder.
std::string DefaultDataDir() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed = program.parent_path().parent_path() / "share/keepdash/data";
        if (std::filesystem::is_directory(installed, error)) {
            return installed.string();
        }
    }
    return KEEPDASH_DATA_DIR;
}

// A trace or log that could not be written (a full disk, a device that refuses writes) fails the
// run: whoever asked for it would otherwise take a cut-short file for the whole story.
int WrittenOut(const kd::Options& options, int status) {
    if (!kd::Trace::Close()) {
        std::fprintf(stderr, "keepdash: the trace %s could not be written: %s\n",
                     options.tracePath.c_str(), kd::Trace::Error().c_str());
        status = status == 0 ? 1 : status;
    }
    if (const std::string error = kd::CloseLogFile(); !error.empty()) {
        std::fprintf(stderr, "keepdash: the log %s could not be written: %s\n",
                     options.logPath.c_str(), error.c_str());
        status = status == 0 ? 1 : status;
    }
    return status;
}

// Written all the same (the store is the player's), but a misspelt key would change nothing.
void WarnOfUnreadKey(const std::string& key) {
    if (kd::IsGamePreferenceKey(key)) {
        return;
    }
    const std::span<const std::string_view> keys = kd::GamePreferenceKeys();
    const std::string hint = kd::Suggestion(key, {keys.begin(), keys.end()});
    std::fprintf(stderr, "keepdash: warning: --set %s: the game reads no such key%s\n", key.c_str(),
                 hint.c_str());
}

// All of them or none: a kill between two must not leave a level with the old money.
bool Preset(kd::PreferenceStore& store,
            const std::vector<std::pair<std::string, std::int32_t>>& presets) {
    if (presets.empty()) {
        return true;
    }
    kd::PreferenceGroup group(store);
    for (const auto& [key, value] : presets) {
        WarnOfUnreadKey(key);
        store.SetInt(key, value);
    }
    return group.Commit();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const kd::ParseResult parsed = kd::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "keepdash: %s\n%s\n", parsed.error.c_str(), kd::kHelpPointer);
        return 2;
    }
    kd::Options options = parsed.options;
    if (options.help) {
        std::fputs(kd::UsageText().c_str(), stdout);
        return 0;
    }
    if (!options.inputPath.empty()) {
        // A recording names the seed, size, frame time and store values that replay its run.
        std::string error;
        const std::optional<kd::InputScript> script =
            kd::InputScript::Load(options.inputPath, error);
        if (!script) {
            std::fprintf(stderr, "keepdash: %s\n", error.c_str());
            return 1;
        }
        script->ApplyTo(options);
    }
    const std::string storePath =
        options.prefsPath.empty() ? kd::PreferenceStore::DefaultPath() : options.prefsPath;
    const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    if (const std::string problem = kd::OutputProblem(options, storePath, dataDir);
        !problem.empty()) {
        std::fprintf(stderr, "keepdash: %s\n", problem.c_str());
        return 1;
    }
    if (!options.logPath.empty() && !kd::OpenLogFile(options.logPath)) {
        return 1;
    }
    kd::InstallQuitSignals();
    kd::DataErrors errors;
    // A windowed start reads the data on another thread while SDL makes the window, once SDL's
    // video is up: until then SDL may switch the process's locale, and with it how the numbers
    // in the data read.
    // Headless, a data folder that passed its checks before is not checked again, and each
    // scene is built when it is first loaded: a short run builds only the boot scene. A window's
    // start builds every scene while SDL makes the window, where it costs the start nothing.
    const std::string cacheDir = options.headless ? kd::DefaultCacheDir() : std::string();
    std::future<std::unique_ptr<kd::GameSetup>> reading;
    const auto read = [&](std::launch how) {
        reading = std::async(how, [&] { return kd::GameSetup::Open(dataDir, errors, cacheDir); });
    };
    std::string error;
    kd::ScreenPtr screen;
    if (options.headless) {
        read(std::launch::deferred);
    } else if ((screen = kd::OpenScreen(options, error, [&] { read(std::launch::async); })) ==
               nullptr) {
        std::fprintf(stderr, "keepdash: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<kd::GameSetup> setup = reading.get();
    if (setup == nullptr) {
        std::fprintf(stderr, "keepdash: bad data in %s:\n%s", dataDir.c_str(),
                     errors.Text().c_str());
        return 1;
    }
    // Opened only once everything the run reads has passed its checks: a run that stops with an
    // error leaves the store as it was.
    kd::PreferenceStore store(storePath);
    if (!store.Claim()) {
        // Playing on would lose this run's progress without the player knowing. The store's own
        // line above says why.
        std::fputs(
            "keepdash: stopped before playing, as the progress could not be kept (--prefs "
            "PATH chooses another store)\n",
            stderr);
        return 1;
    }
    if (!Preset(store, options.presets)) {
        std::fputs("keepdash: stopped before playing, as the --set values could not be written\n",
                   stderr);
        return 1;
    }
    if (!options.recordPath.empty()) {
        // The recording starts from the whole store as the run found it, not only from --set.
        options.presets = store.Entries();
    }
    kd::World world;
    world.Rng().Seed(options.seed);
    world.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    setup->Prepare(world, store, options.seed);
    // Both before the first scene is built: renderers list themselves as they become live.
    kd::GraphicsScene::Install(world);
    kd::ScreenCapture::Install(world);
    kd::UtilScript::ssFolder = options.screenshotDir;
    kd::TutorialController::teaches = kd::TeachesRun(options);
    if (!options.tracePath.empty() && !kd::Trace::Open(options.tracePath)) {
        std::fprintf(stderr, "keepdash: cannot write the trace %s: %s\n", options.tracePath.c_str(),
                     kd::Trace::Error().c_str());
        return 1;
    }
    const std::unique_ptr<kd::RunDriver> driver = kd::RunDriver::Make(options, error);
    if (driver == nullptr) {
        std::fprintf(stderr, "keepdash: %s\n", error.c_str());
        return 1;
    }
    setup->KeepCheckRecord();  // the start has succeeded
    // Headless runs are silent: their sounds are only the trace's `sound` lines.
    if (!options.headless) {
        kd::OpenSoundMeanwhile(*screen, setup->Data().Template("Sounds"));
    }
    int status = options.headless ? kd::RunHeadless(world, options, *driver)
                                  : kd::RunWindowed(world, options, *driver, *screen);
    if (!driver->Finish(error)) {
        std::fprintf(stderr, "keepdash: %s\n", error.c_str());
        status = status == 0 ? 1 : status;
    }
    if (store.Unsaved()) {
        // The quit's save (or the last one) did not reach the file: the player must not take
        // this run's progress for kept.
        std::fputs("keepdash: the progress could not be saved (the line above says why)\n", stderr);
        status = status == 0 ? 1 : status;
    }
    if (options.report) {
        std::printf("%s\n", kd::ReportJson(world, driver->Levels(world)).c_str());
    }
    status = WrittenOut(options, status);
    // The data's parsed trees are most of what is left to free (a sixth of a short run): the
    // process's end takes them back at once. Nothing of theirs is written anywhere. Kept in a
    // static (volatile, so the store is not optimised away) so that the leak checker finds them
    // still reachable, as they are.
    [[maybe_unused]] static const kd::GameSetup* volatile leftToTheExit = nullptr;
    leftToTheExit = setup.release();
    return status;
}
