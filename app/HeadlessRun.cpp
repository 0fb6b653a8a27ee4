#include <cstdio>
#include <optional>

#include "app/InputScript.h"
#include "app/QuitSignal.h"
#include "app/RunReport.h"
#include "app/Runs.h"
#include "platform/World.h"

namespace kd {

namespace {

// --frames and --seconds stop a run where they say; without either, the level's end does.
bool ShouldStop(const World& world, const Options& options) {
    if (options.frames || options.seconds) {
        return (options.frames && world.FrameCount() >= *options.frames) ||
               (options.seconds && world.RealTime() + 1e-9 >= *options.seconds);
    }
    return LevelEnded(world);
}

}  // namespace

int RunHeadless(World& world, const Options& options) {
    std::optional<InputScript> script;
    if (!options.inputPath.empty()) {
        std::string error;
        script = InputScript::Load(options.inputPath, error);
        if (!script) {
            std::fprintf(stderr, "keepdash: %s\n", error.c_str());
            return 1;
        }
    }
    while (!QuitRequested() && !ShouldStop(world, options)) {
        if (script) {
            script->Feed(world);
        }
        world.Step(options.frameTime);
    }
    world.Quit();
    return 0;
}

}  // namespace kd
