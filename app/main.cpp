// keepdash: the game's entry point. Parses the command line, sets up the world and runs it,
// in a window or headless.

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/QuitSignal.h"
#include "app/Runs.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const kd::ParseResult parsed = kd::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "keepdash: %s\n\n%s", parsed.error.c_str(), kd::UsageText().c_str());
        return 2;
    }
    const kd::Options& options = parsed.options;
    if (options.help) {
        std::fputs(kd::UsageText().c_str(), stdout);
        return 0;
    }
    if (!options.logPath.empty() && !kd::OpenLogFile(options.logPath)) {
        return 1;
    }
    kd::InstallQuitSignals();
    kd::PreferenceStore store(options.prefsPath.empty() ? kd::PreferenceStore::DefaultPath()
                                                        : options.prefsPath);
    for (const auto& [key, value] : options.presets) {
        store.SetInt(key, value);
    }
    kd::World world;
    world.Rng().Seed(options.seed);
    world.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    return options.headless ? kd::RunHeadless(world, options) : kd::RunWindowed(world, options);
}
