#pragma once
// The shipped main scene in a test that steps it by hand: the data folder opened, a store in
// memory that the test may fill first, the world's generator seeded, the scene loaded, and the
// log kept off stderr while the fixture lives.
//
//   ShippedScene shipped(5, [](PreferenceStore& prefs) { prefs.SetInt("LevelValue", 2); });
//   ASSERT_TRUE(shipped.Opened()) << shipped.errors.Text();
//   shipped.Seconds(0.5);

#include <cstdint>
#include <functional>
#include <memory>

#include "app/GameSetup.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"

namespace kd::test {

struct ShippedScene {
    static constexpr double kFrame = 1.0 / 60.0;

    /// Opens the shipped data and, when it opens, loads the main scene with the world's generator
    /// seeded with `seed`; `prepare` writes the store before the load (a level index).
    explicit ShippedScene(std::uint64_t seed,
                          const std::function<void(PreferenceStore&)>& prepare = {}) {
        SetLogToStderr(false);
        setup = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
        if (setup == nullptr) {
            return;
        }
        if (prepare) {
            prepare(store);
        }
        world.Rng().Seed(seed);
        setup->Prepare(world, store, 1);
        world.LoadScene(0);
    }
    /// Unloads the scene, then gives the log back to stderr.
    ~ShippedScene() {
        world.UnloadScene();
        SetLogToStderr(true);
    }
    ShippedScene(const ShippedScene&) = delete;
    ShippedScene& operator=(const ShippedScene&) = delete;

    /// False when the shipped data did not open; `errors` then says why and no scene is loaded.
    bool Opened() const { return setup != nullptr; }
    /// Steps frames of kFrame until `seconds` of scaled time have passed.
    void Seconds(double seconds) {
        const double end = world.Time() + seconds;
        while (world.Time() < end) {
            world.Step(kFrame);
        }
    }

    DataErrors errors;
    std::unique_ptr<GameSetup> setup;
    PreferenceStore store{""};
    World world;
};

}  // namespace kd::test
