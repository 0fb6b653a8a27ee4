#include "app/QuitSignal.h"
#include "app/RunDriver.h"
#include "app/Runs.h"
#include "platform/World.h"

namespace kd {

int RunHeadless(World& world, const Options& options, RunDriver& driver) {
    world.LoadScene(0);
    while (!QuitRequested() && !driver.ShouldStop(world, true)) {
        driver.BeforeFrame(world);
        world.Step(options.frameTime);
        driver.AfterFrame(world);
    }
    world.Quit();
    return 0;
}

}  // namespace kd
