#include <cstdio>

#include "app/QuitSignal.h"
#include "app/RunDriver.h"
#include "app/Runs.h"
#include "platform/World.h"

namespace kd {

int RunHeadless(World& world, const Options& options) {
    std::string error;
    const std::unique_ptr<RunDriver> driver = RunDriver::Make(options, error);
    if (driver == nullptr) {
        std::fprintf(stderr, "keepdash: %s\n", error.c_str());
        return 1;
    }
    world.LoadScene(0);
    while (!QuitRequested() && !driver->ShouldStop(world, true)) {
        driver->BeforeFrame(world);
        world.Step(options.frameTime);
        driver->AfterFrame(world);
    }
    world.Quit();
    return 0;
}

}  // namespace kd
