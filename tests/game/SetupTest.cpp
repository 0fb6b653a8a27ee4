// The program's set-up on a tiny data folder: the progress record is filled from the store
// before the first scene's objects are made, so the castle starts the first scene of a run from
// the stored progress, and the first save does not write the record's initial zeros back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/GameSetup.h"
#include "castle/CastleManager.h"
#include "game/GameManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// The run data named Progress is the one record that both components of the scene below refer to
// as SaveGame.
const char* const kGame = R"({"scenes": ["scenes/Main Scene.json"],
    "runData": [{"name": "Progress", "type": "SaveScript"}]})";

// All three castle parts start inactive, so a part found active after loading was switched on by
// the stored progress.
const char* const kScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "GameManager", "fields": {
      "LevelPrefs": ["Game/Level0"], "LevelCLimits": [3], "LevelWLimit": [1],
      "Masks": [null, null], "PricesW": [10, 20], "PricesC": [15, 25, 35, 45],
      "SaveGame": "Progress", "_castle": {"object": "Castle", "component": "CastleManager"}}}],
   "children": [{"name": "Level0", "active": false}]},
  {"name": "Castle", "tag": "Castle",
   "components": [{"type": "CastleManager", "fields": {
      "SaveGame": "Progress", "Parts": ["Castle/Part0", "Castle/Part1", "Castle/Part2"]}}],
   "children": [{"name": "Part0", "active": false}, {"name": "Part1", "active": false},
                {"name": "Part2", "active": false}]}
]})";

class ProgramSetupTest : public ::testing::Test {
protected:
    // The order matters: the files exist before Open reads the folder, and the store holds its
    // values before Prepare, which comes before the scene is loaded.
    void SetUp() override {
        SetLogToStderr(false);
        Write("game.json", kGame);
        Write("scenes/Main Scene.json", kScene);
        Write("animations/characters.json", R"({"clips": {}, "sets": {}})");
        // All three values differ from zero, so a record left at its initial zeros would show in
        // the checks.
        prefs.SetInt("partValue", 2);
        prefs.SetInt("_pricesCValue", 2);
        prefs.SetInt("money", 70);
        DataErrors errors;
        setup = GameSetup::Open(folder.string(), errors);
        // A failed assertion here leaves SetUp before setup is dereferenced; the test body is then
        // skipped, but TearDown still removes the folder.
        ASSERT_NE(setup, nullptr) << errors.Text();
        setup->Prepare(world, prefs, 1);
        world.LoadScene(0);
    }
    void TearDown() override {
        SetLogToStderr(true);
        fs::remove_all(folder);
    }

    void Write(const std::string& path, const char* text) const {
        // An ofstream creates no directories, so the parents are made first.
        fs::create_directories((folder / path).parent_path());
        std::ofstream(folder / path) << text;
    }

    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("keepdash_setup_test_" + std::to_string(::getpid()));
    PreferenceStore prefs{""};
    std::unique_ptr<GameSetup> setup;
    // Declared last and so destroyed first, while the store and the setup it was prepared with
    // still exist.
    World world;
};

TEST_F(ProgramSetupTest, TheFirstSceneOfARunStartsFromTheStoredProgress) {
    const CastleManager& castle = *CastleManager::instance;
    // Checked before any step: loading the scene alone must bring the castle to its stored state.
    EXPECT_EQ(castle._partValue, 2);
    EXPECT_TRUE(castle.Parts[1]->ActiveSelf());
    world.Step(0.02);
    EXPECT_EQ(GameManager::instance->money, 70);
    // Quitting saves; a record still at zeros would overwrite the 2, 2 and 70 here.
    world.Quit();
    EXPECT_EQ(prefs.GetInt("partValue"), 2);
    EXPECT_EQ(prefs.GetInt("_pricesCValue"), 2);
    EXPECT_EQ(prefs.GetInt("money"), 70);
}

}  // namespace
}  // namespace kd::test
