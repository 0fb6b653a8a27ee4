// The shipped data folder: it loads, a broken animation set name is reported, and its tuning
// gives an idle player one to three minutes before level 0 or level 2 is lost (the ring's
// starting size against the soldiers' march).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

struct IdleCase {
    const char* name;
    int level;  // "LevelValue"
};

class IdleLevelTest : public ContentTest, public ::testing::WithParamInterface<IdleCase> {};

// Seeds change which spawn points the soldiers come from, and so whether some of them walk
// into the idle hero on their way. From level index 2 on the trolls come too.
TEST_P(IdleLevelTest, AnIdleLevelIsLostAfterOneToThreeMinutes) {
    DataErrors errors;
    const std::unique_ptr<GameSetup> setup = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
    ASSERT_NE(setup, nullptr) << errors.Text();
    for (const std::uint64_t seed : {1u, 7u, 10u}) {
        SCOPED_TRACE(seed);
        PreferenceStore store(StorePath(static_cast<int>(seed)));
        store.SetInt("LevelValue", GetParam().level);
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

INSTANTIATE_TEST_SUITE_P(Content, IdleLevelTest,
                         ::testing::Values(IdleCase{"level_0", 0}, IdleCase{"level_2", 2}),
                         [](const ::testing::TestParamInfo<IdleCase>& row) {
                             return std::string(row.param.name);
                         });

struct SetCase {
    const char* name;
    const char* field;
    const char* set;
    const char* fault;
};

class TrollSetTest : public ContentTest, public ::testing::WithParamInterface<SetCase> {};

// The troll's animation sets are checked when the data loads: each must exist, and the live one
// must take the triggers the troll fires.
TEST_P(TrollSetTest, ABadAnimationSetIsReportedAtLoad) {
    const SetCase& row = GetParam();
    const fs::path data = folder_ / "data";
    fs::copy(KEEPDASH_DATA_DIR, data, fs::copy_options::recursive);
    const fs::path troll = data / "templates" / "Troll.json";
    std::string text;
    {
        std::ifstream in(troll);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string from = std::string("\"") + row.field + "\": \"";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = text.find('"', at + from.size());
    text.replace(at + from.size(), end - at - from.size(), row.set);
    std::ofstream(troll) << text;
    DataErrors errors;
    EXPECT_EQ(GameSetup::Open(data.string(), errors), nullptr);
    EXPECT_NE(errors.Text().find(std::string("templates/Troll.json: /components/0/fields/") +
                                 row.field + ": " + row.fault),
              std::string::npos)
        << errors.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Content, TrollSetTest,
    ::testing::Values(SetCase{"live_without_the_walk", "_liveAnimator", "Soldier",
                              "names the animation set 'Soldier', which has no trigger 'Walk'"},
                      SetCase{"unknown_death_set", "_deathAnimator", "TrollFall",
                              "names the animation set 'TrollFall', which does not exist"}),
    [](const ::testing::TestParamInfo<SetCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kd
