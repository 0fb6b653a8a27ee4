// The money counter and the upgrade shop, and the weapon the hero buys there.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/physics/RigidBody.h"
#include "platform/ui/Label.h"
#include "tests/game/GameWorld.h"

namespace kd::test {
namespace {

// Prices: weapons 10, 20, 30, 40; castle parts 15, 25, 35, 45.
class ShopTest : public ::testing::Test {
protected:
    void Begin(int money, int storedWeapon = 0, Levels levels = {}) {
        w.prefs.SetInt("money", money);
        w.prefs.SetInt("weaponValue", storedWeapon);
        w.prefs.SetInt("_pricesWValue", storedWeapon);
        StartFromStore(levels);
    }
    // The shop's scene made and its first frame run, on whatever the store holds.
    void StartFromStore(const Levels& levels) {
        w.AddSpawner();
        game = &w.AddGame(levels);
        castle = &w.AddCastle();
        hero = &w.AddHero();
        w.Start();
        w.Step();
    }

    static std::string Text(const Ref<Label>& label) { return label->text; }

    GameWorld w;
    GameManager* game = nullptr;
    CastleManager* castle = nullptr;
    HeroMovementController* hero = nullptr;
};

struct LabelCase {
    const char* name;
    int weaponBuys;
    int castleBuys;
    const char* priceW;
    const char* priceC;
    const char* levelW;
    const char* levelC;
    int money;
};

class LabelTest : public ShopTest, public ::testing::WithParamInterface<LabelCase> {};

// Both labels of each pair show the next price after "$" and the level, purchases plus 1,
// after "Lv."; each purchase costs the price shown before it.
TEST_P(LabelTest, ShowTheNextPricesAndLevels) {
    const LabelCase& row = GetParam();
    Begin(200);
    for (int i = 0; i < row.weaponBuys; ++i) {
        hero->UpgradeWeapon();
    }
    for (int i = 0; i < row.castleBuys; ++i) {
        castle->UpgradeCastle();
    }
    w.Step();
    EXPECT_EQ(Text(game->_priceWText), row.priceW);
    EXPECT_EQ(Text(game->_priceWText2), row.priceW);
    EXPECT_EQ(Text(game->_priceCText), row.priceC);
    EXPECT_EQ(Text(game->_priceCText2), row.priceC);
    EXPECT_EQ(Text(game->_lvlWText), row.levelW);
    EXPECT_EQ(Text(game->_lvlWText2), row.levelW);
    EXPECT_EQ(Text(game->_lvlCText), row.levelC);
    EXPECT_EQ(Text(game->_lvlCText2), row.levelC);
    EXPECT_EQ(game->money, row.money);
    EXPECT_EQ(Text(game->_moneyText), std::to_string(row.money));
}

INSTANTIATE_TEST_SUITE_P(
    Shop, LabelTest,
    ::testing::Values(LabelCase{"new_game", 0, 0, "$10", "$15", "Lv.1", "Lv.1", 200},
                      LabelCase{"one_weapon", 1, 0, "$20", "$15", "Lv.2", "Lv.1", 190},
                      LabelCase{"two_weapons_a_part", 2, 1, "$30", "$25", "Lv.3", "Lv.2", 155}),
    CaseName<LabelCase>);

struct VisibilityCase {
    const char* name;
    int money;
    bool weaponButton;
    bool castleButton;
    bool opens;  // the shop button opens at a coin touch and the tab stays open
};

class VisibilityTest : public ShopTest, public ::testing::WithParamInterface<VisibilityCase> {};

// A kind's buy button shows when the money reaches its price; below both prices the tab and
// the shop button close at once, even while the player looks at the tab.
TEST_P(VisibilityTest, ShowsWhatTheMoneyBuys) {
    const VisibilityCase& row = GetParam();
    Begin(row.money);
    game->UpgradeButtonOpen();
    EXPECT_EQ(game->upgradeButton->ActiveSelf(), row.opens);
    game->upgradeButton->SetActive(true);
    game->UpgradeOpen();
    w.Step();
    EXPECT_EQ(game->upWButton->ActiveSelf(), row.weaponButton);
    EXPECT_EQ(game->upCButton->ActiveSelf(), row.castleButton);
    EXPECT_EQ(game->upgradeTab->ActiveSelf(), row.opens);
    EXPECT_EQ(game->upgradeButton->ActiveSelf(), row.opens);
}

INSTANTIATE_TEST_SUITE_P(Shop, VisibilityTest,
                         ::testing::Values(VisibilityCase{"below_both", 9, false, false, false},
                                           VisibilityCase{"weapon_price", 10, true, false, true},
                                           VisibilityCase{"castle_price", 15, true, true, true}),
                         CaseName<VisibilityCase>);

// The shop button pulses twice, to 1.4 and back, once per affordable kind.
TEST_F(ShopTest, TheShopButtonPulsesWhenItOpens) {
    Begin(12);
    game->UpgradeButtonOpen();
    SceneObject& button = *game->upgradeButton.Get();
    float largest = 0.0f;
    int swells = 0;
    bool swelling = false;
    while (w.world.Time() < 0.02 + 0.6 + 2 * kFrame) {
        w.Step();
        largest = std::max(largest, button.LocalScale().x);
        const bool now = button.LocalScale().x > 1.3f;
        swells += now && !swelling ? 1 : 0;
        swelling = now;
    }
    EXPECT_NEAR(largest, 1.4f, 0.02f);
    EXPECT_EQ(swells, 2);
    EXPECT_NEAR(button.LocalScale().x, 1.0f, 1e-4f);
}

// A weapon purchase swaps the weapon and the sign, plays the effect, charges the price shown
// and makes the next throw use the next weapon's power.
TEST_F(ShopTest, AWeaponPurchaseSwapsTheWeaponAndStrengthensTheThrow) {
    Begin(100);
    hero->UpgradeWeapon();
    EXPECT_FALSE(hero->Weapons[0]->ActiveSelf());
    EXPECT_FALSE(hero->Signs[0]->ActiveSelf());
    EXPECT_TRUE(hero->Weapons[1]->ActiveSelf());
    EXPECT_TRUE(hero->Signs[1]->ActiveSelf());
    EXPECT_EQ(hero->_currentWeapon, hero->Weapons[1]);
    EXPECT_EQ(hero->_upParticle->ParticleCount(), 1u);
    EXPECT_EQ(game->money, 90);
    w.world.Input().Press({100.0f, 100.0f});
    w.Step();
    w.world.Input().Release({400.0f, 100.0f});
    w.Step(2);
    EXPECT_NEAR(hero->rb->Velocity().x, 18.0f, 1e-3f);  // 600 × 1.5 for 0.02 s, mass 1
}

struct LimitCase {
    const char* name;
    int storedWeapon;  // also the stored weapon price index
    int limit;
    int charged;
    int weaponAfter;
    bool maxUpgrade;
};

class WeaponLimitTest : public ShopTest, public ::testing::WithParamInterface<LimitCase> {};

// maxUpgrade is set once the weapon reaches the level's limit, also by a press at the last
// weapon, which charges nothing.
TEST_P(WeaponLimitTest, ReportsTheLevelsWeaponLimit) {
    const LimitCase& row = GetParam();
    Levels levels;
    levels.wLimits = {row.limit, row.limit, row.limit};
    Begin(100, row.storedWeapon, levels);
    hero->UpgradeWeapon();
    EXPECT_EQ(game->money, 100 - row.charged);
    EXPECT_EQ(hero->weaponValue, row.weaponAfter);
    EXPECT_TRUE(hero->Weapons[static_cast<std::size_t>(row.weaponAfter)]->ActiveSelf());
    EXPECT_EQ(hero->maxUpgrade, row.maxUpgrade);
}

INSTANTIATE_TEST_SUITE_P(Shop, WeaponLimitTest,
                         ::testing::Values(LimitCase{"below_the_limit", 0, 2, 10, 1, false},
                                           LimitCase{"reaching_the_limit", 1, 2, 20, 2, true},
                                           LimitCase{"last_weapon_limit_above", 3, 9, 0, 3, false},
                                           LimitCase{"last_weapon_at_the_limit", 3, 3, 0, 3, true}),
                         CaseName<LimitCase>);

struct AheadCase {
    const char* name;
    bool weapon;
    const char* price;  // the last entry of the list, shown and charged from then on
    int each;
};

class PriceAheadTest : public ShopTest, public ::testing::WithParamInterface<AheadCase> {};

// A stored price index may be in range and still ahead of the stored level (a store written by
// another version of the game): the purchases left then step the index past the price list.
// Each still charges the price shown, the list's last, and never reads beyond the list.
TEST_P(PriceAheadTest, PurchasesNeverReadPastThePriceList) {
    const AheadCase& row = GetParam();
    w.prefs.SetInt(row.weapon ? "_pricesWValue" : "_pricesCValue", 3);
    Levels levels;
    levels.wLimits = levels.cLimits = {9, 9, 9};
    w.prefs.SetInt("money", 1000);
    StartFromStore(levels);
    for (int purchase = 0; purchase < 3; ++purchase) {
        SCOPED_TRACE(testing::Message() << "purchase " << purchase);
        const int money = game->money;
        if (row.weapon) {
            hero->UpgradeWeapon();
        } else {
            castle->UpgradeCastle();
        }
        w.Step();
        EXPECT_EQ(game->money, money - row.each);
        EXPECT_EQ(Text(row.weapon ? game->_priceWText : game->_priceCText), row.price);
    }
}

INSTANTIATE_TEST_SUITE_P(Shop, PriceAheadTest,
                         ::testing::Values(AheadCase{"weapon", true, "$40", 40},
                                           AheadCase{"castle", false, "$45", 45}),
                         CaseName<AheadCase>);

// At the time scale 0.1 the counter eases toward the money and, truncated, stops short of it;
// a frame with F = 1 catches it up. What is saved is the money, not the count shown.
TEST_F(ShopTest, TheMoneyCounterEasesAtSlowTimeAndStopsShort) {
    Begin(0);
    game->AddMoney(20, "coin");
    w.Step();
    EXPECT_EQ(game->currentMoney, 20) << "at normal speed it jumps to the money";
    game->Raise(game->Lost, "Lost");
    w.Step();
    game->AddMoney(100, "coin");
    int last = game->currentMoney;
    for (int frame = 0; frame < 200; ++frame) {
        w.Step();
        EXPECT_GE(game->currentMoney, last);
        last = game->currentMoney;
    }
    EXPECT_LT(game->currentMoney, 120);
    EXPECT_GE(game->currentMoney, 120 - 6) << "it stops once (money - count) × F is below 1";
    EXPECT_EQ(Text(game->_moneyText), std::to_string(game->currentMoney));
    w.world.Quit();
    EXPECT_EQ(w.prefs.GetInt("money"), 120);
    w.Step(1, 0.2);  // a real frame of 0.2 s: F = 0.02 × 100 = 2, limited to 1
    EXPECT_EQ(game->currentMoney, 120);
}

}  // namespace
}  // namespace kd::test
