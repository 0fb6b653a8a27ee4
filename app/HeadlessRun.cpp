#include "app/QuitSignal.h"
#include "app/Runs.h"
#include "platform/World.h"

namespace kd {

int RunHeadless(World& world, const Options& options) {
    const std::uint64_t frames = options.frames.value_or(
        static_cast<std::uint64_t>(options.seconds.value_or(0.0) / options.frameTime));
    for (std::uint64_t i = 0; i < frames && !QuitRequested(); ++i) {
        world.Step(options.frameTime);
    }
    world.Quit();
    return 0;
}

}  // namespace kd
