// The shipped castle's defenders, on the real data: with the parts built, their ranges meet the
// enemies and their arrows, bolts and balls cut them down.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/GameSetup.h"
#include "game/GameManager.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"
#include "tests/support/TempFolder.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

/// What killed the enemies that died in 90 s of an idle level 0 with `parts` castle parts built.
std::set<std::string> KillersWithParts(int parts) {
    // A folder of its own: other runs of the suite on the machine must not share its trace.
    const TempFolder scratch("keepdash-shooters");
    if (!scratch.Made()) {
        return {};
    }
    const fs::path& folder = scratch.Path();
    DataErrors errors;
    const std::unique_ptr<GameSetup> setup = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
    EXPECT_NE(setup, nullptr) << errors.Text();
    std::set<std::string> killers;
    if (setup == nullptr) {
        return killers;
    }
    {
        PreferenceStore store((folder / "prefs.sqlite3").string());
        store.SetInt("partValue", parts);
        World world;
        setup->Prepare(world, store, 3);
        EXPECT_TRUE(Trace::Open((folder / "trace.jsonl").string()));
        world.LoadScene(0);
        while (world.Time() < 90.0 && !(GameManager::instance && GameManager::instance->Lost)) {
            world.Step(1.0 / 60.0);
        }
        Trace::Close();
    }
    std::ifstream trace(folder / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event.value("event", "") == "death") {
            killers.insert(event.value("by", ""));
        }
    }
    return killers;
}

// Three parts carry three archers and the keeps ballista; all five carry ballistas and cannons.
TEST(ShippedDefenders, ArchersAndABallistaShootFirstThenBallistasAndCannons) {
    const std::set<std::string> early = KillersWithParts(3);
    EXPECT_TRUE(early.contains("arrow"));
    EXPECT_TRUE(early.contains("bolt"));
    const std::set<std::string> late = KillersWithParts(5);
    EXPECT_FALSE(late.contains("arrow")) << "every castle archer has been replaced";
    EXPECT_TRUE(late.contains("bolt"));
    EXPECT_TRUE(late.contains("ball"));
}

}  // namespace
}  // namespace kd::test
