/*
 * Checks how on-screen buttons are found, ranked, located and judged worth tapping. RankOf orders
 * buttons by the operations they run, and ButtonBoard collects the ranked ones from a World on
 * Refresh, reads the money label and gives a tap point for a button that can be pressed.
 * ShownNumber reads prices from labels, and ShopRules uses money and price to say whether a button
 * is wanted now. The board tests build a small UI in Screen and step the world before refreshing,
 * while the shop tests replay scripted steps without any world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/ButtonBoard.h"
#include "autoplay/ShopRules.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(ButtonRanking, AButtonRanksByTheMostWantedOperationItRuns) {
    struct Case {
        std::vector<std::string> onClick;
        int rank;
        std::optional<ButtonUse> use;
        std::optional<Ability> ability;
    };
    // Lower ranks are wanted more, and -1 means that no operation of the button is known. The case
    // with three operations shows that the best one wins wherever it stands in the list:
    // Sound.Play is skipped, Resume would give 9 and NextGame gives 0, so the rank is 0.
    const Case cases[] = {
        {{"GameManager.NextGame"}, 0, ButtonUse::NextGame, std::nullopt},
        {{"CastleManager.UpgradeCastle"}, 1, ButtonUse::BuyCastle, std::nullopt},
        {{"HeroMovementController.UpgradeWeapon"}, 2, ButtonUse::BuySword, std::nullopt},
        {{"GameManager.UpgradeOpen"}, 3, ButtonUse::OpenShop, std::nullopt},
        {{"GameManager.UpgradeClose"}, 4, ButtonUse::CloseShop, std::nullopt},
        {{"AbilityManager.Shock"}, 5, ButtonUse::UseAbility, Ability::Shock},
        {{"AbilityManager.Vacuum"}, 6, ButtonUse::UseAbility, Ability::Vacuum},
        {{"AbilityManager.ComboAttack"}, 7, ButtonUse::UseAbility, Ability::Combo},
        {{"GameManager.RestartGame"}, 8, ButtonUse::Restart, std::nullopt},
        {{"PauseController.Resume"}, 9, ButtonUse::Resume, std::nullopt},
        {{"Sound.Play", "PauseController.Resume", "GameManager.NextGame"},
         0,
         ButtonUse::NextGame,
         std::nullopt},
        {{"GameManager.Settings"}, -1, std::nullopt, std::nullopt},
        {{}, -1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // An empty list has no front element, so it needs a name of its own.
        SCOPED_TRACE(c.onClick.empty() ? "nothing" : c.onClick.front());
        Button button;
        button.onClick = c.onClick;
        const int rank = RankOf(button);
        ASSERT_EQ(rank, c.rank);
        // Kind is asked only for a real rank, since -1 stands for no kind. The object is null
        // because the rank alone has to be enough to find the use and the ability.
        if (rank >= 0) {
            const KnownButton known{nullptr, rank};
            EXPECT_EQ(known.Kind().use, c.use);
            EXPECT_EQ(known.Kind().ability, c.ability);
        }
    }
}

struct Screen {
    // Members are initialised before this body runs, so the UiSystem is already part of the world
    // when the screen size is set. The size puts the screen's centre at (270, 585), which the
    // expected tap points rely on.
    Screen() { world.SetScreenSize({540.0f, 1170.0f}); }

    // A 200×100 button centred at `at` from the screen's centre, running `operation`.
    Button& AddButton(const std::string& name, const std::string& operation, Vec2 at = Vec2(0)) {
        SceneObject& object = world.CreateObject(name);
        object.SetLocalPosition({at, 0.0f});
        Widget& widget = object.AddComponent<Widget>();
        // Anchors and pivot at one half make the local position an offset between centres, so `at`
        // places the middle of the button and not a corner.
        widget.anchorMin = widget.anchorMax = widget.pivot = Vec2(0.5f);
        widget.size = {200.0f, 100.0f};
        Button& button = object.AddComponent<Button>();
        button.onClick = {operation};
        return button;
    }
    SceneObject& AddLabel(SceneObject& object, const std::string& text) {
        object.AddComponent<Label>().text = text;
        return object;
    }

    World world;
    // Must stay declared after `world`, because its initialiser calls into it. The world takes
    // ownership of the system and this reference is valid as long as the world lives.
    UiSystem& ui = world.AddSystem(std::make_unique<UiSystem>());
};

TEST(ButtonBoard, KnowsTheScenesButtonsMostWantedFirstAndReadsTheMoney) {
    Screen screen;
    // The buttons are created out of rank order, so a board that merely kept the order of creation
    // would fail. Their ranks are 9, 6, none, 0 and 5, which gives next, shock, vacuum, resume,
    // with settings left out.
    screen.AddButton("resume", "PauseController.Resume", {0.0f, 300.0f});
    screen.AddButton("vacuum", "AbilityManager.Vacuum", {0.0f, -300.0f});
    screen.AddButton("settings", "GameManager.Settings", {0.0f, 150.0f});
    screen.AddButton("next", "GameManager.NextGame", {0.0f, -150.0f});
    screen.AddButton("shock", "AbilityManager.Shock");
    screen.AddLabel(screen.world.CreateObject("Money Text"), "$ 125");
    screen.world.Step(kFrame);

    // The board finds the money label by the name of its object, and the number is read past the
    // dollar sign and the space. Until the first Refresh the money is -1, the same value that the
    // shop rules take as not shown.
    ButtonBoard board("Money Text");
    EXPECT_EQ(board.Money(), -1) << "not yet searched";
    board.Refresh(screen.world);
    std::vector<std::string> names;
    for (const KnownButton& known : board.Known()) {
        names.push_back(known.object->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"next", "shock", "vacuum", "resume"}));
    EXPECT_EQ(board.Money(), 125);
}

TEST(ButtonBoard, TapsAShownButtonAtItsCentreOnly) {
    Screen screen;
    Button& shown = screen.AddButton("shown", "GameManager.NextGame", {0.0f, -200.0f});
    Button& greyed = screen.AddButton("greyed", "GameManager.RestartGame", {0.0f, 200.0f});
    greyed.interactable = false;
    Button& hidden = screen.AddButton("hidden", "PauseController.Resume");
    screen.AddButton("in front", "GameManager.Settings");  // later, so drawn over "hidden"
    screen.world.Step(kFrame);
    ButtonBoard board("Money Text");
    board.Refresh(screen.world);
    // The button in front runs no known operation, so it is absent from the board and yet still
    // blocks the one beneath it. Greyed and hidden buttons are kept. This count also matters
    // below, where a button missing from the board would give an empty point and let the negative
    // checks pass for the wrong reason.
    ASSERT_EQ(board.Known().size(), 3u);

    const auto tapPoint = [&](const Button& button) {
        for (const KnownButton& known : board.Known()) {
            if (known.object.Get() == &button.Object()) {
                return ButtonBoard::TapPoint(screen.world, screen.ui, known);
            }
        }
        return std::optional<Vec2>();
    };
    const std::optional<Vec2> at = tapPoint(shown);
    ASSERT_TRUE(at.has_value());
    // Half of 540 is 270, and half of 1170 is 585. The button's offset of -200 is added unflipped,
    // so screen y grows in the same direction as local y and the tap lands at 385.
    EXPECT_NEAR(at->x, 270.0f, 1e-3f);
    EXPECT_NEAR(at->y, 585.0f - 200.0f, 1e-3f);
    EXPECT_FALSE(tapPoint(greyed).has_value()) << "not interactable";
    EXPECT_FALSE(tapPoint(hidden).has_value()) << "covered by a button in front";
    // The board is deliberately not refreshed after this: an entry it still holds must stop giving
    // a tap point once its button goes inactive.
    shown.Object().SetActive(false);
    screen.world.Step(kFrame);
    EXPECT_FALSE(tapPoint(shown).has_value()) << "no longer live";
}

TEST(ButtonBoard, ReadsTheNumberALabelOrOneBelowItShows) {
    struct Case {
        const char* text;       // the object's own label, if any
        const char* childText;  // a child's label, if any
        int shown;
    };
    // The object's own label is read first and a child's is the fallback, so "Buy" without digits
    // gives way to "$40". The first run of digits counts, which makes "level 3 of 12" read 3. A
    // shown 0 stays distinct from -1, the answer when no number is found.
    const Case cases[] = {
        {"$120", nullptr, 120}, {"85 coins", nullptr, 85},     {"Buy", "$40", 40},
        {nullptr, "7", 7},      {"Buy", "soon", -1},           {nullptr, nullptr, -1},
        {"0", nullptr, 0},      {"level 3 of 12", nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "no label");
        World world;
        SceneObject& object = world.CreateObject("price");
        if (c.text != nullptr) {
            object.AddComponent<Label>().text = c.text;
        }
        if (c.childText != nullptr) {
            object.CreateChild("child").AddComponent<Label>().text = c.childText;
        }
        EXPECT_EQ(ShownNumber(&object), c.shown);
    }
    EXPECT_EQ(ShownNumber(nullptr), -1);
}

// One step of a visit to the shop: a question (is this button wanted now?) or a tap.
struct ShopStep {
    enum class Do { Ask, Tap, NewScene };
    Do what;
    ButtonUse use = ButtonUse::NextGame;
    int money = -1;
    int price = -1;  // what the button shows, read for the last purchase
    bool wanted = true;
};

ShopStep Ask(ButtonUse use, int money, int price, bool wanted) {
    return {ShopStep::Do::Ask, use, money, price, wanted};
}
ShopStep Tap(ButtonUse use) {
    return {ShopStep::Do::Tap, use};
}
const ShopStep kNewScene{ShopStep::Do::NewScene};

TEST(ShopRules, TheLastPurchaseWaitsForMoneyThatFinishesTheLevel) {
    using U = ButtonUse;
    struct Case {
        const char* name;
        std::vector<ShopStep> steps;
    };
    // The reserve is 60 and either purchase becomes the last once the other was tapped. A last
    // purchase at 100 therefore waits for 160, and one at 80 for 140. Asking leaves state behind,
    // so the order of steps matters: asking about the sword at 80 is what makes OpenShop refuse at
    // 139, and asking about CloseShop at 70 keeps the shop shut while the money stays 70.
    const Case cases[] = {
        {"first purchases of each kind are wanted at any money",
         {Ask(U::BuyCastle, 10, 100, true), Ask(U::BuySword, 10, 100, true),
          Ask(U::OpenShop, 10, -1, true)}},
        {"the last purchase waits for its price and the reserve",
         {Tap(U::BuySword), Ask(U::BuyCastle, 159, 100, false), Ask(U::BuyCastle, 160, 100, true)}},
        {"either kind can be the last",
         {Tap(U::BuyCastle), Ask(U::BuySword, 100, 80, false), Ask(U::BuySword, 140, 80, true)}},
        {"saving keeps the shop shut",
         {Tap(U::BuyCastle), Ask(U::BuySword, 100, 80, false), Ask(U::OpenShop, 139, -1, false),
          Ask(U::OpenShop, 140, -1, true)}},
        {"money not shown never saves", {Tap(U::BuySword), Ask(U::BuyCastle, -1, 100, true)}},
        {"a shop closed unused stays shut until the money changes",
         {Ask(U::CloseShop, 70, -1, true), Ask(U::OpenShop, 70, -1, false),
          Ask(U::OpenShop, 75, -1, true)}},
        {"a new scene forgets purchases, price and a shut shop",
         {Tap(U::BuySword), Ask(U::BuyCastle, 10, 100, false), Ask(U::CloseShop, 10, -1, true),
          kNewScene, Ask(U::BuyCastle, 10, 100, true), Ask(U::OpenShop, 10, -1, true)}},
        {"other buttons are wanted even while saving",
         {Tap(U::BuySword), Ask(U::BuyCastle, 10, 100, false), Ask(U::NextGame, 10, -1, true),
          Ask(U::UseAbility, 10, -1, true), Ask(U::Restart, 10, -1, true),
          Ask(U::Resume, 10, -1, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopRules shop(60);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const ShopStep& step = c.steps[i];
            switch (step.what) {
                case ShopStep::Do::Ask:
                    // IsLastPurchase is evaluated before Wanted runs, so it sees the state left by
                    // earlier steps. A price passed as -1 is one that was not read, which is why a
                    // first purchase is wanted with 10 in hand although the case lists 100.
                    EXPECT_EQ(shop.Wanted(step.use, step.money,
                                          shop.IsLastPurchase(step.use) ? step.price : -1),
                              step.wanted);
                    break;
                case ShopStep::Do::Tap:
                    shop.Tapped(step.use);
                    break;
                case ShopStep::Do::NewScene:
                    shop.NewScene();
                    break;
            }
        }
    }
}

}  // namespace
}  // namespace kd
