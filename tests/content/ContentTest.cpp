// The shipped data folder: it loads, its tuning gives an idle player half a minute to two
// minutes before level 0 or level 2 is lost (the ring's starting size against the soldiers'
// march), a broken animation set name is reported, and
// the soldiers come onto the field within seconds of setting out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "game/GameManager.h"
#include "platform/World.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/store/PreferenceStore.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.Made()); }

    std::string StorePath(int run) const {
        return folder_.File("prefs" + std::to_string(run) + ".sqlite3");
    }

    test::TempFolder folder_{"keepdash-content"};
};

TEST_F(ContentTest, TheDataFolderLoadsWithoutProblems) {
    DataErrors errors;
    EXPECT_NE(GameSetup::Open(KEEPDASH_DATA_DIR, errors), nullptr) << errors.Text();
}

// The scaled time at which an idle level with index `level` is lost, or 0 when it lasts past
// four minutes. Seeds change which spawn points the soldiers come from, and so whether some of
// them walk into the idle hero on their way.
double IdleLevelLostAt(const GameSetup& setup, const std::string& storePath, int level,
                       std::uint64_t seed) {
    PreferenceStore store(storePath);
    store.SetInt("LevelValue", level);
    World world;
    world.Rng().Seed(seed);
    world.SetScreenSize({540.0f, 1170.0f});
    setup.Prepare(world, store, 1);
    world.LoadScene(0);
    while (world.Time() < 240.0 && !(GameManager::instance && GameManager::instance->Lost)) {
        world.Step(kFrame);
    }
    return GameManager::instance && GameManager::instance->Lost ? world.Time() : 0.0;
}

struct IdleCase {
    const char* name;
    int level;
};

class IdleLevelTest : public ContentTest, public ::testing::WithParamInterface<IdleCase> {};

// The first level, and the third with the trolls marching too, give an idle player as long.
TEST_P(IdleLevelTest, IsLostAfterHalfAMinuteToTwo) {
    DataErrors errors;
    const std::unique_ptr<GameSetup> setup = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
    ASSERT_NE(setup, nullptr) << errors.Text();
    for (const std::uint64_t seed : {1u, 7u, 10u}) {
        SCOPED_TRACE(seed);
        const double lost =
            IdleLevelLostAt(*setup, StorePath(static_cast<int>(seed)), GetParam().level, seed);
        EXPECT_GE(lost, 35.0);
        EXPECT_LE(lost, 120.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Content, IdleLevelTest,
                         ::testing::Values(IdleCase{"level_0", 0}, IdleCase{"level_2", 2}),
                         test::CaseName<IdleCase>);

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
    const fs::path data = folder_.Path() / "data";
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
    test::CaseName<SetCase>);

template <class Fn>
void ForEachObject(const SceneObject& object, const Fn& fn) {
    fn(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        ForEachObject(object.Child(i), fn);
    }
}

template <class Fn>
void ForEachLive(const SceneObject& object, const Fn& fn) {
    if (object.IsLive()) {
        fn(object);
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            ForEachLive(object.Child(i), fn);
        }
    }
}

// A level is not a wait: each soldier of the first half minute, wherever it sets out, is on the
// hero's side of the fence (inside its walls' inner faces) within ten seconds.
TEST_F(ContentTest, EverySoldierIsInsideTheFenceWithinTenSecondsOfSettingOut) {
    DataErrors errors;
    const std::unique_ptr<GameSetup> setup = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
    ASSERT_NE(setup, nullptr) << errors.Text();
    constexpr float kHalfWall = 0.3f;
    int soldiers = 0;
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        PreferenceStore store(StorePath(static_cast<int>(seed)));
        World world;
        world.Rng().Seed(seed);
        world.SetScreenSize({540.0f, 1170.0f});
        setup->Prepare(world, store, 1);
        world.LoadScene(0);
        world.Step(kFrame);
        Vec2 inner{0.0f};  // the fence's inner half extents, from its walls
        for (std::size_t i = 0; i < world.RootCount(); ++i) {
            ForEachLive(world.RootAt(i), [&](const SceneObject& o) {
                if (o.Tag() == "Border") {
                    inner =
                        glm::max(inner, Vec2(std::abs(o.Position().x), std::abs(o.Position().z)));
                }
            });
        }
        inner -= Vec2(kHalfWall);
        ASSERT_GT(inner.x, 5.0f);
        std::map<const SceneObject*, double> setOut;  // soldier: first seen, not yet inside
        while (world.Time() < 40.0) {
            for (std::size_t i = 0; i < world.RootCount(); ++i) {
                ForEachLive(world.RootAt(i), [&](const SceneObject& o) {
                    if (o.Tag() != "Enemy0") {
                        return;
                    }
                    const bool inside =
                        std::abs(o.Position().x) < inner.x && std::abs(o.Position().z) < inner.y;
                    const auto seen = setOut.try_emplace(&o, world.Time()).first;
                    if (inside && seen->second >= 0.0) {
                        EXPECT_LE(world.Time() - seen->second, 10.0);
                        seen->second = -1.0;  // counted
                        ++soldiers;
                    }
                });
            }
            world.Step(kFrame);
        }
        for (const auto& [soldier, since] : setOut) {
            EXPECT_TRUE(since < 0.0 || since > 30.0)
                << "a soldier that set out at " << since << " s never came in";
        }
    }
    EXPECT_GE(soldiers, 4 * 10) << "ten soldiers a seed set out in the first 30 s";
}

// An archer waits in the grass outside the fence, then shoots from inside it: his tunic and hood
// must not melt into any level's ground or the mown field.
TEST_F(ContentTest, ArchersStandOutFromEveryGround) {
    DataErrors errors;
    const std::unique_ptr<GameSetup> setup = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
    ASSERT_NE(setup, nullptr) << errors.Text();
    const SceneObject* archer = setup->Data().Template("Archer");
    ASSERT_NE(archer, nullptr);
    std::vector<Color> clothes;
    ForEachObject(*archer, [&](const SceneObject& o) {
        if (o.Name() == "Torso" || o.Name() == "Hood") {
            clothes.push_back(o.GetComponent<MeshRenderer>()->GetColor());
        }
    });
    ASSERT_EQ(clothes.size(), 2u);

    PreferenceStore store(StorePath(0));
    World world;
    setup->Prepare(world, store, 1);
    world.LoadScene(0);
    world.Step(kFrame);
    int grounds = 0;
    for (std::size_t i = 0; i < world.RootCount(); ++i) {
        ForEachObject(world.RootAt(i), [&](const SceneObject& o) {
            const MeshRenderer* mesh = o.GetComponent<MeshRenderer>();
            const bool ground = o.Name() == "Ground" || o.Name() == "Land" || o.Name() == "Lawn" ||
                                o.Name().starts_with("Stripe ");
            if (mesh == nullptr || !ground) {
                return;
            }
            ++grounds;
            for (const Color cloth : clothes) {
                EXPECT_GT(glm::distance(Vec3(cloth), Vec3(mesh->GetColor())), 0.3f) << o.Name();
            }
        });
    }
    EXPECT_GE(grounds, 6) << "the field, the mown lawn and its stripes, the levels' lands";
}

}  // namespace
}  // namespace kd
