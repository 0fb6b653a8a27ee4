#pragma once
// The real main scene for the frame-of-play benchmarks: the shipped data, a store in memory that
// the caller may fill first, the scene loaded and stepped until the spawn manager runs, and its
// waves stopped, so that a benchmark sets the crowd itself. Benchmarks that run worlds of their
// own open the shipped data with OpenShippedData.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/GameSetup.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"
#include "spawning/SpawnManager.h"

namespace kd::bench {

/// The shipped data folder, opened; the program stops with the folder's faults when it is broken.
inline std::unique_ptr<GameSetup> OpenShippedData() {
    DataErrors errors;
    std::unique_ptr<GameSetup> setup = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
    if (setup == nullptr) {
        std::fprintf(stderr, "%s", errors.Text().c_str());
        std::abort();
    }
    return setup;
}

struct MainScene {
    /// Loads the scene; `prepare` writes the store before it (a level index, built parts).
    explicit MainScene(const std::function<void(PreferenceStore&)>& prepare = {})
        : setup(OpenShippedData()) {
        if (prepare) {
            prepare(store);
        }
        setup->Prepare(world, store, 1);
        world.LoadScene(0);
        while (SpawnManager::instance == nullptr || world.FrameCount() < 3) {
            world.Step(1.0 / 60.0);
        }
        SpawnManager::instance->StopAllRoutines();  // no waves: the counts stay as set
    }

    PreferenceStore store{""};
    std::unique_ptr<GameSetup> setup;
    World world;
};

}  // namespace kd::bench
