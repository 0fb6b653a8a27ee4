// The shipped HUD's layout on every screen a player meets, on phone sizes from 360×640 to
// 1440×3200 and on landscape windows: no two shown widgets overlap.
//
// What counts as one widget: a button with everything in it (its face, caption and icon), and a
// picture made of images only (a card's sword) are one each. Otherwise two drawn widgets must be
// disjoint unless one lies inside the other in the scene tree (a card's caption on the card) or
// is an image drawn before the other that holds it whole (the dim behind a panel, the money
// counter's plate under its coin and figures). A modal panel (shop, settings, the paused screen,
// the end screens, a tutorial card) covers the HUD, so it is checked against its own widgets only.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "game/GameManager.h"
#include "game/PauseController.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "tests/support/TempFolder.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kTouching = 0.01f;  // screen pixels two neighbours may share

struct Box {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    bool Overlaps(const Box& other) const {
        return min.x < other.max.x - kTouching && other.min.x < max.x - kTouching &&
               min.y < other.max.y - kTouching && other.min.y < max.y - kTouching;
    }
    bool Holds(const Box& other) const {
        return min.x <= other.min.x + kTouching && min.y <= other.min.y + kTouching &&
               max.x >= other.max.x - kTouching && max.y >= other.max.y - kTouching;
    }
};

// One drawn item of the layout, with the object that stands for it in the check.
struct Shown {
    const SceneObject* object = nullptr;
    const SceneObject* unit = nullptr;  // the button or picture it belongs to, else itself
    bool image = false;
    Box box;
};

bool Below(const SceneObject* object, const SceneObject* root) {
    for (; object != nullptr; object = object->Parent()) {
        if (object == root) {
            return true;
        }
    }
    return false;
}

bool IsPicture(const SceneObject& object) {
    return object.GetComponent<Widget>() != nullptr &&
           object.GetComponentInChildren<Label>() == nullptr &&
           object.GetComponentInChildren<Button>() == nullptr;
}

// The highest button above `object` (up to `root`), else its highest picture, else itself.
const SceneObject* UnitOf(const SceneObject* object, const SceneObject* root) {
    const SceneObject* button = nullptr;
    const SceneObject* picture = nullptr;
    for (const SceneObject* at = object; at != nullptr && at != root; at = at->Parent()) {
        if (at->GetComponent<Button>() != nullptr) {
            button = at;
        } else if (IsPicture(*at)) {
            picture = at;
        }
    }
    return button != nullptr ? button : picture != nullptr ? picture : object;
}

bool DrawsNothing(const UiDrawItem& item) {
    return item.kind == UiDrawItem::Kind::Text ? item.text.empty()
                                               : item.color.w <= 0.0f || item.fill <= 0.0f;
}

std::string PathOf(const SceneObject* object) {
    std::string path;
    for (; object != nullptr; object = object->Parent()) {
        path = "/" + object->Name() + path;
    }
    return path;
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Made());
        DataErrors errors;
        setup_ = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
        ASSERT_NE(setup_, nullptr) << errors.Text();
    }

    // A fresh level 0 on a screen of `size`, stepped until its progress is loaded.
    void Start(Vec2 size) {
        world_ = std::make_unique<World>();
        store_ = std::make_unique<PreferenceStore>(
            (folder_.Path() / ("prefs" + std::to_string(++runs_) + ".sqlite3")).string());
        world_->SetScreenSize(size);
        setup_->Prepare(*world_, *store_, 1);
        world_->LoadScene(0);
        while (!(GameManager::instance && GameManager::instance->ProgressLoaded())) {
            world_->Step(kFrame);
        }
        Settle();
    }
    // Long enough for the pops and slides a change starts to come to rest.
    void Settle() {
        for (int frame = 0; frame < 90; ++frame) {
            world_->Step(kFrame);
        }
    }
    void Show(const char* name) { world_->Find(name)->SetActive(true); }

    // Every drawn screen item below `root`, with its unit and bounds.
    std::vector<Shown> ShownBelow(const SceneObject* root) {
        UiSystem& ui = *world_->FindSystem<UiSystem>();
        std::vector<Shown> shown;
        for (const UiDrawItem& item : ui.ScreenItems(*world_)) {
            if (DrawsNothing(item) || !Below(item.object, root)) {
                continue;
            }
            Shown one{
                item.object, UnitOf(item.object, root), item.kind == UiDrawItem::Kind::Image, {}};
            if (ui.ScreenBounds(*world_, *item.object->GetComponent<Widget>(), one.box.min,
                                one.box.max)) {
                shown.push_back(one);
            }
        }
        return shown;
    }

    // Each pair of `root`'s shown widgets is disjoint, by the rules at the top of this file.
    void ExpectDisjoint(const SceneObject* root) {
        const std::vector<Shown> shown = ShownBelow(root);
        EXPECT_FALSE(shown.empty());
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Shown& under = shown[i];  // drawn first
                const Shown& over = shown[j];
                const bool nested = Below(over.unit, under.unit) || Below(under.unit, over.unit);
                const bool backdrop = under.image && under.box.Holds(over.box);
                EXPECT_TRUE(nested || backdrop || !under.box.Overlaps(over.box))
                    << PathOf(under.object) << " (" << under.box.min.x << ", " << under.box.min.y
                    << ")-(" << under.box.max.x << ", " << under.box.max.y << ") overlaps "
                    << PathOf(over.object) << " (" << over.box.min.x << ", " << over.box.min.y
                    << ")-(" << over.box.max.x << ", " << over.box.max.y << ")";
            }
        }
    }

    test::TempFolder folder_{"keepdash-layout"};
    int runs_ = 0;
    std::unique_ptr<GameSetup> setup_;
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<World> world_;
};

const Vec2 kScreens[] = {{360.0f, 640.0f},   {540.0f, 960.0f},   {720.0f, 1280.0f},
                         {540.0f, 1170.0f},  {1080.0f, 2340.0f}, {1080.0f, 2520.0f},
                         {1440.0f, 3200.0f}, {1280.0f, 720.0f},  {1920.0f, 1080.0f},
                         {700.0f, 600.0f}};

std::string SizeText(Vec2 size) {
    return std::to_string(static_cast<int>(size.x)) + "x" +
           std::to_string(static_cast<int>(size.y));
}

// Playing, with the first hint, every ability button and the shop button shown; with the
// tutorial's throw hint; then with the mask fallen and its banner shown.
TEST_F(LayoutTest, ThePlayingHudKeepsEveryWidgetApart) {
    for (const Vec2 size : kScreens) {
        SCOPED_TRACE(SizeText(size));
        Start(size);
        for (const char* button :
             {"Combo Button", "Vacuum Button", "Shock Button", "Upgrade Button"}) {
            Show(button);
        }
        Settle();
        ExpectDisjoint(world_->Find("HUD"));

        SceneObject& throwHint = *world_->Find("Tutorial Hint");
        throwHint.SetActive(true);
        throwHint.FindChild("Text")->GetComponent<Label>()->text = "Drag and release to dash!";
        ExpectDisjoint(world_->Find("HUD"));
        throwHint.SetActive(false);

        GameManager::instance->money = 51;
        GameManager::instance->Finished();
        Settle();
        ASSERT_TRUE(world_->Find("Mask Banner")->IsLive());
        ExpectDisjoint(world_->Find("HUD"));
    }
}

// The tutorial's card with a title and a text of the longest kind it shows.
void ShowTutorialCard(World& world) {
    SceneObject& card = *world.Find("Tutorial Card");
    card.SetActive(true);
    SceneObject& panel = *card.FindChild("Panel");
    panel.FindChild("Title")->GetComponent<Label>()->text = "Coins";
    panel.FindChild("Text")->GetComponent<Label>()->text =
        "A fallen enemy drops a coin: run over it to take it.";
}

// Each modal panel over the held or ended game, on its own.
TEST_F(LayoutTest, EachPanelKeepsItsOwnWidgetsApart) {
    struct Panel {
        const char* name;
        void (*open)(World& world);
        const char* root;
    };
    const Panel panels[] = {
        {"shop", [](World&) { GameManager::instance->UpgradeOpen(); }, "Upgrade Tab"},
        {"settings", [](World&) { GameManager::instance->OpenSetting(); }, "Settings Tab"},
        {"paused", [](World&) { PauseController::instance->Pause(); }, "Paused Screen"},
        {"won", [](World&) { GameManager::instance->Win = true; }, "Next Level Screen"},
        {"lost", [](World&) { GameManager::instance->Lost = true; }, "Lose Screen"},
        {"won, not saved",
         [](World& world) {
             GameManager::instance->Win = true;
             world.Find("Save Failed")->SetActive(true);
         },
         "Next Level Screen"},
        {"tutorial card", ShowTutorialCard, "Tutorial Card"},
    };
    for (const Vec2 size : kScreens) {
        for (const Panel& panel : panels) {
            SCOPED_TRACE(SizeText(size) + ", " + panel.name);
            Start(size);
            panel.open(*world_);
            Settle();
            const SceneObject* root = world_->Find(panel.root);
            ASSERT_TRUE(root != nullptr && root->IsLive());
            ExpectDisjoint(root);
        }
    }
}

}  // namespace
}  // namespace kd
