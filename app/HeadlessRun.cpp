#include "app/QuitSignal.h"
#include "app/RunDriver.h"
#include "app/Runs.h"
#include "platform/World.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/graphics/ScreenCapture.h"

namespace kd {

namespace {

// No renderer draws the frame: every picture asked for is named and then refused, in the trace.
void RefusePictures(World& world) {
    ScreenCapture* capture = ScreenCapture::Of(&world);
    if (capture == nullptr || !capture->HasRequests()) {
        return;
    }
    for (const std::string& path : capture->TakeRequests()) {
        ScreenCapture::TraceAnswer(path, "headless: no window draws the frame");
    }
}

}  // namespace

int RunHeadless(World& world, const Options& options, RunDriver& driver) {
    // Nothing draws: the parts' poses are written only for code that reads them.
    if (auto* animation = world.FindSystem<AnimationSystem>()) {
        animation->SetPosesOnDemand(true);
    }
    world.LoadScene(0);
    while (!QuitRequested() && !driver.ShouldStop(world, true)) {
        driver.Frame(world, options.frameTime);
        RefusePictures(world);
    }
    world.Quit();
    return 0;
}

}  // namespace kd
