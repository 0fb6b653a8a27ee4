// The level flow and the progress it keeps: the first start, the next level, restart and quit,
// the mask drop, the win and the loss, and stored values outside the installed game's lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "platform/physics/RigidBody.h"
#include "tests/game/GameWorld.h"
#include "tests/support/StoreLockedElsewhere.h"
#include "tests/support/TempFolder.h"

namespace kd::test {
namespace {

// The whole level, rebuilt by every restart and next level.
void Level(GameWorld& w) {
    w.AddSpawner();
    w.AddCircle(10.0f);
    w.AddGame();
    w.AddCastle(3);
    w.AddHero();
}

GameManager& Game() {
    return *GameManager::instance;
}
HeroMovementController& Hero() {
    return *HeroMovementController::instance;
}
CastleManager& Castle() {
    return *CastleManager::instance;
}

int ActiveLevel() {
    const auto& levels = Game().LevelPrefs;
    const auto active = std::find_if(levels.begin(), levels.end(),
                                     [](const ObjectRef& level) { return level->ActiveSelf(); });
    EXPECT_EQ(std::count_if(levels.begin(), levels.end(),
                            [](const ObjectRef& level) { return level->ActiveSelf(); }),
              1);
    return static_cast<int>(active - levels.begin());
}

struct Progress {
    int weapon, pricesW, pricesC, money, parts;
    bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
    return out << "weapon " << p.weapon << ", prices " << p.pricesW << "/" << p.pricesC
               << ", money " << p.money << ", parts " << p.parts;
}

void Store(PreferenceStore& prefs, const Progress& p) {
    prefs.SetInt("weaponValue", p.weapon);
    prefs.SetInt("_pricesWValue", p.pricesW);
    prefs.SetInt("_pricesCValue", p.pricesC);
    prefs.SetInt("money", p.money);
    prefs.SetInt("partValue", p.parts);
}

Progress Stored(const PreferenceStore& prefs) {
    return {prefs.GetInt("weaponValue"), prefs.GetInt("_pricesWValue"),
            prefs.GetInt("_pricesCValue"), prefs.GetInt("money"), prefs.GetInt("partValue")};
}

Progress Playing() {
    return {Hero().weaponValue, Game()._pricesWValue, Game()._pricesCValue, Game().money,
            Castle()._partValue};
}

// One weapon and one castle part, paid from the money.
void BuyBoth() {
    Hero().UpgradeWeapon();
    Castle().UpgradeCastle();
}

class LevelTest : public ::testing::Test {
protected:
    void Begin() {
        w.UseScene(Level);
        w.Step();
    }
    GameWorld w;
};

TEST_F(LevelTest, TheFirstStartEverPlaysLevelZeroFromNothing) {
    Begin();
    EXPECT_EQ(ActiveLevel(), 0);
    EXPECT_NE(std::find(w.log.begin(), w.log.end(), "keepdash: level 0 begins"), w.log.end())
        << "the level on the log";
    EXPECT_EQ(Playing(), (Progress{0, 0, 0, 0, 0}));
    EXPECT_TRUE(Hero().Weapons[0]->ActiveSelf());
    EXPECT_TRUE(Hero().Signs[0]->ActiveSelf());
    EXPECT_TRUE(Hero().Masks[0]->ActiveSelf());
    EXPECT_FALSE(Hero().Masks[1]->ActiveSelf());
    // The money counter's anchor follows the screen's aspect: 17 × 540 / 1170 across.
    EXPECT_EQ(Game().coinRef->LocalPosition(), Vec3(17.0f * 540.0f / 1170.0f, 17.0f, 0.0f));
}

struct NextCase {
    const char* name;
    int level;
    int next;
};

class NextGameTest : public LevelTest, public ::testing::WithParamInterface<NextCase> {};

// Going on from the win screen saves the progress, counts one more "LevelIndex" and plays the
// next level, or level 0 after the last one, at normal speed again.
TEST_P(NextGameTest, SavesCountsAndPlaysTheNextLevel) {
    const NextCase& row = GetParam();
    w.prefs.SetInt("LevelValue", row.level);
    w.prefs.SetInt("LevelIndex", 5);
    Store(w.prefs, {0, 0, 0, 100, 0});
    Begin();
    BuyBoth();
    const Progress earned = Playing();
    Game().Raise(Game().Win, "Win");
    w.Step();
    ASSERT_TRUE(Game()._tapNext->ActiveSelf());
    Game().NextGame();
    w.Step(2);
    EXPECT_FLOAT_EQ(w.world.TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(w.world.PhysicsStep(), 0.02f);
    EXPECT_FALSE(Game().Win);
    EXPECT_EQ(w.prefs.GetInt("LevelValue"), row.next);
    EXPECT_EQ(w.prefs.GetInt("LevelIndex"), 6);
    EXPECT_EQ(Stored(w.prefs), earned);
    EXPECT_EQ(ActiveLevel(), row.next);
    EXPECT_EQ(Playing(), earned) << "the new scene starts from the saved progress";
}

INSTANTIATE_TEST_SUITE_P(Level, NextGameTest,
                         ::testing::Values(NextCase{"from_the_first", 0, 1},
                                           NextCase{"from_the_last", 2, 0}),
                         CaseName<NextCase>);

TEST_F(LevelTest, ARestartAfterALossStartsAgainFromTheSavedProgress) {
    const Progress saved{1, 1, 1, 100, 1};
    Store(w.prefs, saved);
    Begin();
    BuyBoth();
    Game().AddMoney(30, "coin");
    Game().RControlOn();
    Game().Raise(Game().Lost, "Lost");
    w.Step();
    Game().RestartGame();
    w.Step(2);
    EXPECT_FALSE(Game().Lost);
    EXPECT_FLOAT_EQ(w.world.TimeScale(), 1.0f);
    EXPECT_FALSE(Hero().alterMove) << "reverse control is the scene's again";
    EXPECT_TRUE(Game()._rOnButton->ActiveSelf());
    EXPECT_EQ(Playing(), saved);
    EXPECT_EQ(Stored(w.prefs), saved);
}

TEST_F(LevelTest, QuittingMidLevelSavesWhatWasEarned) {
    Store(w.prefs, {0, 0, 0, 100, 0});
    Begin();
    BuyBoth();
    Game().AddMoney(30, "coin");
    const Progress earned = Playing();
    w.world.Quit();
    EXPECT_EQ(Stored(w.prefs), earned);
    EXPECT_EQ(earned, (Progress{1, 1, 1, 105, 1}));
}

// A quit before the game manager's first frame has loaded the progress writes nothing: the
// scene's defaults (money 0, prices 0) never overwrite what was stored.
TEST_F(LevelTest, AQuitBeforeTheFirstFrameSavesNothing) {
    const Progress stored{2, 2, 2, 500, 2};
    Store(w.prefs, stored);
    w.UseScene(Level);
    w.world.Quit();
    EXPECT_EQ(Stored(w.prefs), stored);
    // Silently: a run of one frame ends this way, and there is nothing to warn of.
    EXPECT_FALSE(w.Logged("saved"));
}

// Another running copy holds the store past the busy timeout when the player goes on: nothing
// of the save is kept, the shared record stays what the store holds (the next scene's castle
// and hero start from it), the win screen stays and says so, and going on once the store is
// free again saves everything.
TEST(LevelSaveTest, ANextLevelThatCannotBeSavedChangesNothingAndSaysSo) {
    const TempFolder folder("keepdash-level");
    GameWorld w(folder.File("prefs.sqlite3"));
    const Progress stored{0, 0, 0, 100, 0};
    Store(w.prefs, stored);
    w.UseScene(Level);
    w.Step();
    BuyBoth();
    const Progress earned = Playing();
    Game().Raise(Game().Win, "Win");
    w.Step();

    StoreLockedElsewhere other(w.prefs.Path());
    ASSERT_TRUE(other.Held());
    w.log.clear();
    Game().NextGame();
    w.Step(2);
    ASSERT_EQ(w.log.size(), 1u) << "one line for one try";
    EXPECT_NE(w.log[0].find("none of them are kept"), std::string::npos) << w.log[0];
    EXPECT_EQ(Stored(w.prefs), stored);
    EXPECT_EQ(w.prefs.GetInt("LevelValue"), 0);
    EXPECT_EQ(w.prefs.GetInt("LevelIndex"), 0);
    EXPECT_EQ(w.record.Current(), (SaveScript::Values{0, 0, 0, 100, 0})) << "the record too";
    EXPECT_TRUE(Game().Win) << "no reload";
    EXPECT_TRUE(Game()._tapNext->ActiveSelf());
    EXPECT_TRUE(Game()._saveFailed->ActiveSelf()) << "said on the screen";
    EXPECT_EQ(Playing(), earned) << "what the player holds is not lost";

    other.Release();
    Game().NextGame();
    w.Step(2);
    EXPECT_EQ(w.prefs.GetInt("LevelValue"), 1);
    EXPECT_EQ(Stored(w.prefs), earned);
    EXPECT_EQ(Playing(), earned);
}

// Stored counters are outside input too: at the top of their range they stay there instead of
// wrapping round to the most negative value (a player's money gone, a count gone backward).
TEST_F(LevelTest, CountersAtTheTopOfTheirRangeDoNotWrap) {
    constexpr int kTop = std::numeric_limits<int>::max();
    w.prefs.SetInt("LevelIndex", kTop);
    w.prefs.SetInt("money", kTop - 5);
    Begin();
    Game().AddMoney(10, "coin");
    EXPECT_EQ(Game().money, kTop);
    w.Step();
    EXPECT_EQ(Game().currentMoney, kTop) << "the counter reaches it too";
    Game().NextGame();
    w.Step(2);
    EXPECT_EQ(w.prefs.GetInt("LevelIndex"), kTop);
    EXPECT_EQ(w.prefs.GetInt("money"), kTop);
}

struct FinishCase {
    const char* name;
    int moneyLeft;
    bool finished;
};

class FinishTest : public ::testing::TestWithParam<FinishCase> {};

// With both upgrades at the level's limits the shop closes, and the level is finished once
// the money is above 50.
TEST_P(FinishTest, NeedsBothLimitsAndMoreThanFiftyMoney) {
    const FinishCase& row = GetParam();
    GameWorld w;
    w.prefs.SetInt("money", 10 + 15 + row.moneyLeft);
    Levels levels;
    levels.cLimits = {1};
    levels.wLimits = {1};
    GameManager& game = w.AddGame(levels);
    w.AddCastle();
    w.AddHero();
    w.Start();
    w.Step();
    game.UpgradeOpen();
    BuyBoth();
    game.UpgradeButtonOpen();
    w.Step();
    EXPECT_EQ(game.money, row.moneyLeft);
    EXPECT_FALSE(game.upgradeTab->ActiveSelf());
    EXPECT_FALSE(game.upgradeButton->ActiveSelf());
    EXPECT_EQ(game.Finish, row.finished);
}

INSTANTIATE_TEST_SUITE_P(Level, FinishTest,
                         ::testing::Values(FinishCase{"fifty", 50, false},
                                           FinishCase{"fifty_one", 51, true}),
                         CaseName<FinishCase>);

struct MaskDropCase {
    const char* name;
    int level;
    bool lastMaskListed;
    bool drops;
};

class MaskDropTest : public ::testing::TestWithParam<MaskDropCase> {};

// Finished drops the next level's mask once per scene, 2 above the castle, pushed up and to
// the right; without an entry for it nothing drops, and there is no second try.
TEST_P(MaskDropTest, DropsTheNextLevelsMaskOnce) {
    const MaskDropCase& row = GetParam();
    GameWorld w;
    w.prefs.SetInt("LevelValue", row.level);
    GameManager& game = w.AddGame();
    if (!row.lastMaskListed) {
        game.Masks.pop_back();
    }
    w.AddCastle();
    w.Start();
    w.Step();
    game.Finished();
    game.Finished();
    EXPECT_TRUE(game.MaskDrop);
    std::vector<SceneObject*> masks;
    w.world.FindWithTag("Mask", masks);
    ASSERT_EQ(masks.size(), row.drops ? 1u : 0u);
    if (!row.drops) {
        return;
    }
    SceneObject& mask = *masks[0];
    EXPECT_EQ(mask.Name(), game.Masks[static_cast<std::size_t>(row.level) + 1]->Name());
    EXPECT_EQ(mask.Position(), Vec3(0.0f, 2.0f, 0.0f));
    w.Step();
    const Vec3 v = mask.GetComponent<RigidBody>()->Velocity();
    EXPECT_NEAR(v.x, 3.0f, 1e-3f);  // 150 and 400 for one step of 0.02 s, mass 1
    EXPECT_NEAR(v.y, 8.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Level, MaskDropTest,
                         ::testing::Values(MaskDropCase{"first_level", 0, true, true},
                                           MaskDropCase{"last_level", 2, true, true},
                                           MaskDropCase{"last_level_unlisted", 2, false, false}),
                         CaseName<MaskDropCase>);

// Picking up the mask puts on the next level's mask at once; 2 s of scaled time later the
// level is won: next-level screen, time scale 0.1, physics step 0.1 × 0.02 s.
TEST_F(LevelTest, TheMaskPickupWinsTheLevelTwoSecondsLater) {
    w.prefs.SetInt("LevelValue", 1);
    Begin();
    Hero().MaskUpgrade();
    EXPECT_FALSE(Hero().Masks[1]->ActiveSelf());
    EXPECT_TRUE(Hero().Masks[2]->ActiveSelf());
    w.StepFor(2.0 - 1.5 * kFrame);
    EXPECT_FALSE(Game().Win);
    EXPECT_FALSE(Game()._tapNext->ActiveSelf());
    w.Step(2);
    EXPECT_TRUE(Game().Win);
    EXPECT_TRUE(Game()._tapNext->ActiveSelf());
    EXPECT_FLOAT_EQ(w.world.TimeScale(), 0.1f);
    EXPECT_NEAR(w.world.PhysicsStep(), 0.002f, 1e-7f);
}

TEST_F(LevelTest, ALossSlowsTimeButKeepsThePhysicsStep) {
    Begin();
    Game().Raise(Game().Lost, "Lost");
    w.Step(2);
    EXPECT_TRUE(Game()._loseGameTab->ActiveSelf());
    EXPECT_FLOAT_EQ(w.world.TimeScale(), 0.1f);
    EXPECT_FLOAT_EQ(w.world.PhysicsStep(), 0.02f);
}

struct OutOfRangeCase {
    const char* name;
    const char* key;
    int stored;
    int used;
    const char* logged;
};

int InUse(std::string_view key) {
    if (key == "LevelValue") {
        return ActiveLevel();
    }
    if (key == "weaponValue") {
        return Hero().weaponValue;
    }
    if (key == "_pricesWValue") {
        return Game()._pricesWValue;
    }
    if (key == "_pricesCValue") {
        return Game()._pricesCValue;
    }
    if (key == "money") {
        return Game().money;
    }
    return Castle()._partValue;
}

class OutOfRangeTest : public LevelTest, public ::testing::WithParamInterface<OutOfRangeCase> {};

// A stored value outside what the installed game's lists allow (3 levels, 4 weapons, 4 prices
// of each kind, 3 castle parts) is brought into range and said on the log; what is saved next
// is in range too.
TEST_P(OutOfRangeTest, IsBroughtIntoRangeAndLogged) {
    const OutOfRangeCase& row = GetParam();
    w.prefs.SetInt(row.key, row.stored);
    Begin();
    w.Step();
    EXPECT_EQ(InUse(row.key), row.used);
    EXPECT_TRUE(w.Logged(row.logged)) << "a line with \"" << row.logged << "\"";
    w.world.Quit();
    EXPECT_EQ(w.prefs.GetInt(row.key), row.used);
}

INSTANTIATE_TEST_SUITE_P(
    Level, OutOfRangeTest,
    ::testing::Values(OutOfRangeCase{"level_above", "LevelValue", 7, 2, "stored level 7"},
                      OutOfRangeCase{"level_below", "LevelValue", -1, 0, "stored level -1"},
                      OutOfRangeCase{"weapon_above", "weaponValue", 9, 3, "weapon level 9"},
                      OutOfRangeCase{"weapon_below", "weaponValue", -2, 0, "weapon level -2"},
                      OutOfRangeCase{"weapon_price", "_pricesWValue", 12, 3, "price index 12"},
                      OutOfRangeCase{"castle_price", "_pricesCValue", -4, 0, "price index -4"},
                      OutOfRangeCase{"castle_parts", "partValue", 8, 3, "castle level 8"},
                      OutOfRangeCase{"money_below", "money", -5, 0, "stored money -5"},
                      OutOfRangeCase{"money_lowest", "money", std::numeric_limits<int>::min(), 0,
                                     "stored money -2147483648"}),
    CaseName<OutOfRangeCase>);

}  // namespace
}  // namespace kd::test
