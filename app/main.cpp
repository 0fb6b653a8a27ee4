// keepdash: the game's entry point. Parses the command line, sets up the world and runs it,
// in a window or headless.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/QuitSignal.h"
#include "app/Runs.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "platform/fx/EffectsSystem.h"
#include "platform/graphics/GraphicsScene.h"
#include "platform/graphics/ScreenCapture.h"
#include "platform/ui/UiSystem.h"

namespace {

// The same services in both ways of running, so that a headless run plays the same game. All
// before the first scene is built: renderers and widgets list themselves as they become live.
void InstallServices(kd::World& world, const kd::Options& options) {
    world.AddSystem(std::make_unique<kd::UiSystem>());
    world.AddSystem(std::make_unique<kd::EffectsSystem>(options.seed));
    kd::GraphicsScene::Install(world);
    kd::ScreenCapture::Install(world).SetDefaultFolder(options.screenshotDir);
}

}  // namespace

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
    InstallServices(world, options);
    return options.headless ? kd::RunHeadless(world, options) : kd::RunWindowed(world, options);
}
