#include "app/QuitSignal.h"
#include "app/RunDriver.h"
#include "app/Runs.h"
#include "platform/World.h"
#include "platform/anim/AnimationSystem.h"

namespace kd {

int RunHeadless(World& world, const Options& options, RunDriver& driver) {
    // Nothing draws: the parts' poses are written only for code that reads them.
    if (auto* animation = world.FindSystem<AnimationSystem>()) {
        animation->SetPosesOnDemand(true);
    }
    world.LoadScene(0);
    while (!QuitRequested() && !driver.ShouldStop(world, true)) {
        driver.Frame(world, options.frameTime);
    }
    world.Quit();
    return 0;
}

}  // namespace kd
