// The shipped data folder: it loads, and its tuning gives an idle player one to three minutes
// before level 0 is lost (the ring's starting size against the soldiers' march).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "game/GameManager.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "keepdash-content-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string StorePath(int run) const {
        return (folder_ / ("prefs" + std::to_string(run) + ".sqlite3")).string();
    }

    fs::path folder_;
};

TEST_F(ContentTest, TheDataFolderLoadsWithoutProblems) {
    DataErrors errors;
    EXPECT_NE(GameSetup::Open(KEEPDASH_DATA_DIR, errors), nullptr) << errors.Text();
}

// Seeds change which spawn points the soldiers come from, and so whether some of them walk
// into the idle hero on their way.
TEST_F(ContentTest, AnIdleLevelZeroIsLostAfterOneToThreeMinutes) {
    DataErrors errors;
    const std::unique_ptr<GameSetup> setup = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
    ASSERT_NE(setup, nullptr) << errors.Text();
    for (const std::uint64_t seed : {1u, 7u, 10u}) {
        SCOPED_TRACE(seed);
        PreferenceStore store(StorePath(static_cast<int>(seed)));
        World world;
        world.Rng().Seed(seed);
        world.SetScreenSize({540.0f, 1170.0f});
        setup->Prepare(world, store, 1);
        world.LoadScene(0);
        while (world.Time() < 240.0 && !(GameManager::instance && GameManager::instance->Lost)) {
            world.Step(kFrame);
        }
        ASSERT_TRUE(GameManager::instance && GameManager::instance->Lost);
        EXPECT_GE(world.Time(), 60.0);
        EXPECT_LE(world.Time(), 180.0);
    }
}

}  // namespace
}  // namespace kd
