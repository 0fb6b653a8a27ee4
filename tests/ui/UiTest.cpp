/*
 * Tests of the button and widget system, driven through a World that is stepped by hand. A Fixture
 * builds the world with a UiSystem and a Counter; pointer events are put into the world's input,
 * Step handles them, and button operations found by name land in the Counter, whose hits the tests
 * read back. Other tests skip the pointer and ask UiSystem directly for bounds, draw items or the
 * button at a point, changing widgets between two questions to see when a layout is redone. The
 * call log is shared by the whole process, so a new Fixture empties it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace kd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// One list for the whole process, in the order the operations ran. It outlives a Fixture, so the
// Fixture constructor clears it; otherwise entries from an earlier test would show up in the next
// comparison.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// The target of the buttons' operations. Entries in Calls() carry the name of the object, not of
// the class, so a test with two Counters can tell which one an operation reached.
class Counter final : public Behaviour {
    KD_COMPONENT(Counter)
public:
    void Hit() {
        ++hits;
        Calls().push_back(Object().Name() + ".Hit");
    }
    void Other() { Calls().push_back(Object().Name() + ".Other"); }
    // What the per-frame step of each frame found: the hits so far.
    void OnFrame() override { hitsSeenByFrame.push_back(hits); }
    int hits = 0;
    // Gets one entry per frame step, so its last entry tells whether a click had already run when
    // that frame's OnFrame came. The plain hits count could not show this order.
    std::vector<int> hitsSeenByFrame;
};

// A fresh world per test or per case. The screen is 540 by 1170, where a reference pixel equals a
// screen pixel: 540 / 540 = 1 is less than 1170 / 960 = 1.22. Positions and sizes can therefore be
// read directly as screen pixels.
struct Fixture {
    Fixture() {
        Operations::Register<&Counter::Hit>("Hit");
        Operations::Register<&Counter::Other>("Other");
        Calls().clear();
        world.SetScreenSize({540.0f, 1170.0f});
    }

    // Uses one anchor point for both corners, so `size` is the widget's own size. A test that
    // wants a stretched widget moves anchorMax afterwards. `at` is the offset from the anchor to
    // the pivot, kept in the object's local position.
    Widget& AddWidget(SceneObject& object, Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size) {
        object.SetLocalPosition({at, 0.0f});
        Widget& widget = object.AddComponent<Widget>();
        widget.anchorMin = widget.anchorMax = anchor;
        widget.pivot = pivot;
        widget.size = size;
        return widget;
    }
    // A 200×100 button at the centre of the screen (270, 585), running "Counter.Hit".
    Button& CentreButton(SceneObject* parent = nullptr) {
        SceneObject& object =
            parent != nullptr ? parent->CreateChild("Button") : world.CreateObject("Button");
        // Covers x from 170 to 370 and y from 535 to 635 on the Fixture's screen. The press points
        // of the tests are chosen against these edges, so changing the size or place here changes
        // what they prove.
        AddWidget(object, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {200.0f, 100.0f});
        object.AddComponent<FilledImage>();
        Button& button = object.AddComponent<Button>();
        button.onClick = {"Counter.Hit"};
        return button;
    }

    // The order of these members matters: they are built top to bottom before the constructor body
    // runs, and both references point at things held by `world`. `counter` is the first Counter in
    // the scene, so an operation without a target of its own runs on it.
    World world;
    UiSystem& ui = world.AddSystem(std::make_unique<UiSystem>());
    Counter& counter = world.CreateObject("Counter").AddComponent<Counter>();
};

TEST(Button, FiresOnReleaseOverTheButtonItWasPressedOn) {
    // (300, 600) lies inside the centre button and (30, 60) well outside it.
    const Vec2 in{300.0f, 600.0f};
    const Vec2 out{30.0f, 60.0f};
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // press at the first point, moves, release at the last
        int clicks;
    };
    const Case cases[] = {
        {"pressed and released over it", {in, in}, 1},
        {"released elsewhere", {in, out}, 0},
        {"pressed elsewhere", {out, in}, 0},
        {"dragged off and back", {in, out, in}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        Button& button = f.CentreButton();
        f.world.Step(kFrame);
        // One pointer event per frame. With the path {in, out, in} the press, the move and the
        // release fall in three successive frames, so the button must stay remembered while the
        // pointer is away from it.
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            Pointer& pointer = f.world.Input();
            if (i == 0) {
                pointer.Press(c.path[i]);
            } else if (i + 1 == c.path.size()) {
                pointer.Release(c.path[i]);
            } else {
                pointer.Move(c.path[i]);
            }
            f.world.Step(kFrame);
            if (i == 0) {
                EXPECT_EQ(f.ui.PressedButton(), c.path[0] == in ? &button : nullptr);
            }
        }
        EXPECT_EQ(f.ui.PressedButton(), nullptr);
        EXPECT_EQ(f.counter.hits, c.clicks);
        // The click ran in the input phase: the release frame's own per-frame step saw it.
        EXPECT_EQ(f.counter.hitsSeenByFrame.back(), c.clicks);
        // A further frame without any new input must not repeat the click.
        f.world.Step(kFrame);
        EXPECT_EQ(f.counter.hits, c.clicks) << "fires once";
    }
}

// Both events are queued before the one Step, so the press must not be lost or put off when the
// pointer is already up by the time the frame handles it.
TEST(Button, APressAndReleaseWithinOneFrameFireInThatFrame) {
    Fixture f;
    f.CentreButton();
    f.world.Step(kFrame);
    f.world.Input().Press({270.0f, 585.0f});
    f.world.Input().Release({270.0f, 585.0f});
    f.world.Step(kFrame);
    EXPECT_EQ(f.counter.hitsSeenByFrame.back(), 1);
    EXPECT_EQ(f.ui.PressedButton(), nullptr);
}

TEST(Button, RunsEachOperationInOrderOnItsTargetOrTheFirstInTheScene) {
    Fixture f;
    SceneObject& other = f.world.CreateObject("Other");
    other.AddComponent<Counter>();
    Button& button = f.CentreButton();
    button.onClick = {"Counter.Hit", "Counter.Other", "Counter.Nope"};
    // Targets pair with operations by index. Only the first operation has one, so Hit runs on
    // "Other", while the second falls back to the Fixture's Counter, which was created earlier.
    button.targets = {other.Handle()};
    std::vector<std::string> log;
    // The sink holds a reference to the local `log`, so it must be taken off before the test ends.
    // Stderr is silenced meanwhile because the message is expected.
    SetLogSink([&log](std::string_view line) { log.emplace_back(line); });
    SetLogToStderr(false);
    // Counts the operations that ran: two of the three, as "Counter.Nope" was never registered. An
    // unknown name does not stop the others.
    EXPECT_EQ(button.Click(), 2);
    SetLogSink(nullptr);
    SetLogToStderr(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Other.Hit", "Counter.Other"}));
    ASSERT_EQ(log.size(), 1u);  // the unknown one is skipped and told
    EXPECT_NE(log[0].find("Counter.Nope"), std::string::npos);
}

TEST(Button, NoClickWhenTheButtonIsHiddenOrWasHiddenSinceThePress) {
    struct Case {
        const char* name;
        bool hideBeforePress;
        bool hideBetween;
    };
    const Case cases[] = {{"a hidden screen", true, false},
                          {"hidden after the press", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        SceneObject& screen = f.world.CreateObject("Screen");
        f.CentreButton(&screen);
        screen.SetActive(!c.hideBeforePress);
        f.world.Input().Press({270.0f, 585.0f});
        f.world.Step(kFrame);
        if (c.hideBetween) {
            // Hidden and shown again with no frame in between, so the button is visible both at
            // the press and at the release. Looking only at its state on release would let the
            // click through; the press itself must be dropped.
            screen.SetActive(false);
            screen.SetActive(true);
        }
        f.world.Input().Release({270.0f, 585.0f});
        f.world.Step(kFrame);
        EXPECT_EQ(f.counter.hits, 0);
    }
}

// The topmost drawn widget decides: a panel over a button blocks it, the button's own label
// passes the press to it.
TEST(Button, TheTopmostDrawnWidgetDecides) {
    struct Case {
        const char* name;
        bool panelOnTop;
        int clicks;
    };
    const Case cases[] = {{"its own label on top", false, 1}, {"a panel on top", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        Button& button = f.CentreButton();
        SceneObject& text = button.Object().CreateChild("Text");
        f.AddWidget(text, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {150.0f, 40.0f});
        text.AddComponent<Label>().text = "Next";
        if (c.panelOnTop) {
            // Created at the root after the button, so it is drawn later and on top. At 400 by 400
            // it covers the whole button, and having no Button of its own it swallows the press.
            SceneObject& panel = f.world.CreateObject("Panel");
            f.AddWidget(panel, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {400.0f, 400.0f});
            panel.AddComponent<FilledImage>();
        }
        EXPECT_EQ(f.ui.ButtonAt(f.world, {270.0f, 585.0f}) == &button, c.clicks == 1);
        f.world.Input().Press({270.0f, 585.0f});
        f.world.Step(kFrame);
        f.world.Input().Release({270.0f, 585.0f});
        f.world.Step(kFrame);
        EXPECT_EQ(f.counter.hits, c.clicks);
    }
}

// A reference pixel is the width / 540, or the height / 960 where that is less (a screen
// squarer than 9:16, landscape windows among them), so a 540 × 960 layout fits every screen.
TEST(Widget, AnchoredWidgetsKeepTheirMarginsOnEveryScreen) {
    // The scale is the smaller of width / 540 and height / 960. For 1280 by 720 that is min(2.37,
    // 0.75) = 0.75; for 768 by 1024 it is min(1.42, 1.07), the height again.
    struct Screen {
        Vec2 size;
        float scale;  // screen pixels per reference pixel
    };
    const Screen screens[] = {
        {{540.0f, 960.0f}, 1.0f},   {{540.0f, 1260.0f}, 1.0f},
        {{1080.0f, 2340.0f}, 2.0f}, {{1280.0f, 720.0f}, 0.75f},
        {{700.0f, 600.0f}, 0.625f}, {{768.0f, 1024.0f}, 1024.0f * 9.0f / 16.0f / 540.0f},
    };
    for (const Screen& screen : screens) {
        // Packs both sides into one number for the failure message: 540 by 960 reads 5400960.
        SCOPED_TRACE(screen.size.x * 10000.0f + screen.size.y);
        Fixture f;
        f.world.SetScreenSize(screen.size);
        const float scale = screen.scale;
        EXPECT_NEAR(UiSystem::ScreenScale(f.world), scale, 1e-5f);
        SceneObject& counter = f.world.CreateObject("Money");
        // Anchor and pivot are both the upper right corner, so the position is the margin itself:
        // 20 in from the right and 30 down from the top. At scale 2 that makes 40 and 60 pixels.
        Widget& topRight =
            f.AddWidget(counter, Vec2(1.0f), Vec2(1.0f), {-20.0f, -30.0f}, {160.0f, 60.0f});
        SceneObject& backdrop = f.world.CreateObject("Backdrop");
        Widget& stretched = f.AddWidget(backdrop, Vec2(0.0f), Vec2(0.5f), Vec2(0.0f), Vec2(-40.0f));
        // Once the anchors span the screen, `size` is added to that span instead of being the size
        // itself. With -40 and a centred pivot, a 540 wide screen gives a widget 500 wide, 20 in
        // from either side.
        stretched.anchorMax = Vec2(1.0f);
        Vec2 low;
        Vec2 high;
        ASSERT_TRUE(f.ui.ScreenBounds(f.world, topRight, low, high));
        EXPECT_NEAR(screen.size.x - high.x, 20.0f * scale, 1e-3f);
        EXPECT_NEAR(screen.size.y - high.y, 30.0f * scale, 1e-3f);
        EXPECT_NEAR(high.x - low.x, 160.0f * scale, 1e-3f);
        ASSERT_TRUE(f.ui.ScreenBounds(f.world, stretched, low, high));
        EXPECT_NEAR(low.x, 20.0f * scale, 1e-3f);  // 20 in from every edge
        EXPECT_NEAR(low.y, 20.0f * scale, 1e-3f);
        EXPECT_NEAR(screen.size.y - high.y, 20.0f * scale, 1e-3f);
    }
}

// Pops and shakes of the game are tweens of the transform; the widget shows them and is hit
// where it is drawn.
TEST(Widget, DrawsAndIsHitWithItsTransformsScaleAndRotation) {
    Fixture f;
    Button& button = f.CentreButton();
    SceneObject& object = button.Object();
    object.SetLocalScale({1.4f, 1.4f, 1.0f});
    const auto items = f.ui.ScreenItems(f.world);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].scale, Vec2(1.4f));
    // The extent stays unscaled and the scale travels beside it, so whoever draws the item has to
    // apply the scale about the centre.
    EXPECT_EQ(items[0].extent, Vec2(200.0f, 100.0f));
    EXPECT_EQ(items[0].center, Vec2(270.0f, 585.0f));
    // Scaled by 1.4 the button reaches 140 to the right of its centre, to x = 410. The point at x
    // = 400 is hit only because of the scale, as the unscaled edge is at 370.
    EXPECT_EQ(f.ui.ButtonAt(f.world, {270.0f + 130.0f, 585.0f}), &button);  // 140 wide each way

    object.SetLocalScale(Vec3(1.0f));
    object.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    object.SetLocalPosition({10.0f, 0.0f, 0.0f});
    Vec2 low;
    Vec2 high;
    ASSERT_TRUE(f.ui.ScreenBounds(f.world, *object.GetComponent<Widget>(), low, high));
    EXPECT_NEAR(high.x - low.x, 100.0f, 1e-3f);
    EXPECT_NEAR(high.y - low.y, 200.0f, 1e-3f);
    EXPECT_NEAR(f.ui.ScreenItems(f.world)[0].rotation, 90.0f, 1e-3f);
    EXPECT_NEAR(f.ui.ScreenItems(f.world)[0].center.x, 280.0f, 1e-3f);
    // Turned by 90 degrees about (280, 585) the button covers x from 230 to 330 and y from 485 to
    // 685. Both points would give the opposite answer if the rotation were ignored: y = 675 would
    // miss and x = 370 would hit.
    EXPECT_EQ(f.ui.ButtonAt(f.world, {280.0f, 585.0f + 90.0f}), &button);
    EXPECT_EQ(f.ui.ButtonAt(f.world, {280.0f + 90.0f, 585.0f}), nullptr);
}

// A layout keeps the place of a widget whose fields, pose and parent did not change; every change
// between two layouts (the child's fields or pose, the parent's, the screen) still moves it.
TEST(Widget, AChildIsPlacedAgainWhenItOrItsParentChanges) {
    struct Case {
        const char* name;
        void (*change)(SceneObject& panel, Widget& child);
        Vec2 centre;  // of the child afterwards, screen pixels
    };
    // The panel covers x from 170 to 370 and y from 535 to 635, with the 20 by 20 child at its
    // centre. Moving the child's pivot to its lower left corner shifts its centre by half its
    // size, to (280, 595); moving its anchor to 0 puts the centre on the panel's corner, (170,
    // 535).
    const Case cases[] = {
        {"nothing", [](SceneObject&, Widget&) {}, {270.0f, 585.0f}},
        {"child size",
         [](SceneObject&, Widget& c) {
             c.size = {40.0f, 20.0f};
         },
         {270.0f, 585.0f}},
        {"child pivot", [](SceneObject&, Widget& c) { c.pivot = Vec2(0.0f); }, {280.0f, 595.0f}},
        {"child anchor",
         [](SceneObject&, Widget& c) { c.anchorMin = c.anchorMax = Vec2(0.0f); },
         {170.0f, 535.0f}},
        {"child pose",
         [](SceneObject&, Widget& c) {
             c.Object().SetLocalPosition({5, 0, 0});
         },
         {275.0f, 585.0f}},
        {"parent pose",
         [](SceneObject& p, Widget&) {
             p.SetLocalPosition({0, 30, 0});
         },
         {270.0f, 615.0f}},
        {"screen",
         [](SceneObject&, Widget& c) {
             c.GetWorld()->SetScreenSize({1080, 2340});
         },
         {540.0f, 1170.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        SceneObject& panel = f.world.CreateObject("Panel");
        f.AddWidget(panel, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {200.0f, 100.0f});
        SceneObject& inner = panel.CreateChild("Inner");
        Widget& child = f.AddWidget(inner, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {20.0f, 20.0f});
        Vec2 low;
        Vec2 high;
        // This first question makes a layout, so that the change below meets a place already kept.
        // Without it the second question would be the first layout and could not show a stale one.
        ASSERT_TRUE(f.ui.ScreenBounds(f.world, child, low, high));
        c.change(panel, child);
        ASSERT_TRUE(f.ui.ScreenBounds(f.world, child, low, high));
        EXPECT_NEAR((low.x + high.x) * 0.5f, c.centre.x, 1e-3f);
        EXPECT_NEAR((low.y + high.y) * 0.5f, c.centre.y, 1e-3f);
    }
}

TEST(UiSystem, ListsWhatToDrawInSceneOrder) {
    Fixture f;
    SceneObject& bar = f.world.CreateObject("Bar");
    f.AddWidget(bar, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -10.0f}, {300.0f, 20.0f});
    auto& fill = bar.AddComponent<FilledImage>();
    fill.fill = 1.7f;
    fill.fillMethod = "radial";
    auto& label = bar.AddComponent<Label>();
    label.text = "x3";
    label.alignment = "right";
    SceneObject& hidden = f.world.CreateObject("Hidden");
    f.AddWidget(hidden, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(10.0f))
        .Object()
        .AddComponent<Label>();
    hidden.SetActive(false);
    const auto items = f.ui.ScreenItems(f.world);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Image);
    // The fill of 1.7 set above is limited to 1 in the item.
    EXPECT_EQ(items[0].fill, 1.0f);  // shown full
    EXPECT_EQ(items[0].fillMethod, FillMethod::Radial);
    EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(items[1].text, "x3");
    EXPECT_EQ(items[1].align, TextAlign::Right);
    EXPECT_EQ(items[1].object, &bar);
    hidden.SetActive(true);
    EXPECT_EQ(f.ui.ScreenItems(f.world).size(), 3u);
    // The image is added after a layout has already listed this widget, so the list of what a
    // widget draws must be refreshed too, not only its place.
    hidden.AddComponent<FilledImage>();  // on a widget listed already
    EXPECT_EQ(f.ui.ScreenItems(f.world).size(), 4u);
}

// A troll's health bar: a world canvas above it, in the canvas object's plane.
TEST(UiSystem, WorldCanvasWidgetsLieInTheCanvasPlane) {
    struct Case {
        bool readFromFront;
        float cornerX;  // where the rectangle's lower-left corner lands
    };
    // The expected corners imply 0.01 world units per canvas unit: the bar's corner is 50 left of
    // and 10 below the centre at (1, 2, 3), which gives (0.5, 1.9, 3). With readFromFront the
    // horizontal direction is reversed, so the same corner lands at x = 1.5.
    const Case cases[] = {{false, 0.5f}, {true, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readFromFront);
        Fixture f;
        SceneObject& holder = f.world.CreateObject("HealthCanvas");
        holder.SetPosition({1.0f, 2.0f, 3.0f});
        Canvas& canvas = holder.AddComponent<Canvas>();
        canvas.worldSpace = true;
        canvas.size = {200.0f, 50.0f};
        canvas.readFromFront = c.readFromFront;
        SceneObject& bar = holder.CreateChild("Bar");
        f.AddWidget(bar, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {100.0f, 20.0f});
        bar.AddComponent<FilledImage>().fill = 0.5f;
        EXPECT_TRUE(f.ui.ScreenItems(f.world).empty());
        const auto items = f.ui.WorldItems(f.world);
        ASSERT_EQ(items.size(), 1u);
        // An item's transform takes points measured from the rectangle's lower left corner, so
        // (50, 10) is the middle of the 100 by 20 bar and (0, 0) its corner.
        const Vec3 centre(items[0].transform * Vec4(50.0f, 10.0f, 0.0f, 1.0f));
        const Vec3 corner(items[0].transform * Vec4(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_NEAR(glm::distance(centre, Vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(corner, Vec3(c.cornerX, 1.9f, 3.0f)), 0.0f, 1e-5f);
        EXPECT_EQ(f.ui.ButtonAt(f.world, {270.0f, 585.0f}), nullptr);
    }
}

// A held layout answers every question until the next frame begins, or until a widget becomes
// live; then the screen is laid out again as it stands.
TEST(UiSystem, AHeldLayoutLastsUntilTheNextFrameOrANewWidget) {
    Fixture f;
    Button& button = f.CentreButton();
    f.ui.HoldLayoutUntilNextFrame(f.world);
    EXPECT_EQ(f.ui.ButtonAt(f.world, {270.0f, 585.0f}), &button);
    // Moves the button to y from 835 to 935, clear of the tested point. The Step that follows ends
    // the hold, so the next question sees the move.
    button.Object().SetLocalPosition({0.0f, 300.0f, 0.0f});
    f.world.Step(1.0 / 60.0);
    EXPECT_EQ(f.ui.ButtonAt(f.world, {270.0f, 585.0f}), nullptr);  // moved away, seen
    f.ui.HoldLayoutUntilNextFrame(f.world);
    // No Step comes between the hold and this new button, so only its becoming live can end the
    // hold. The first button is still 300 higher and cannot answer for it.
    Button& second = f.CentreButton();
    EXPECT_EQ(f.ui.ButtonAt(f.world, {270.0f, 585.0f}), &second);  // a new widget is seen at once
}

// The screen's questions leave the world canvases alone; drawing lays them out where they stand,
// a held screen layout or not.
TEST(UiSystem, AWorldCanvasIsLaidOutWhereItStandsWhenDrawn) {
    Fixture f;
    Button& button = f.CentreButton();
    SceneObject& holder = f.world.CreateObject("HealthCanvas");
    Canvas& canvas = holder.AddComponent<Canvas>();
    canvas.worldSpace = true;
    canvas.size = {100.0f, 20.0f};
    SceneObject& bar = holder.CreateChild("Bar");
    f.AddWidget(bar, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), {100.0f, 20.0f});
    bar.AddComponent<FilledImage>();
    // Asks for the world items anew on each call. An empty list gives (-1, -1, -1), which is none
    // of the places expected below, so a missing item fails the distance check instead of reading
    // past the end.
    const auto centreOf = [&f] {
        const auto items = f.ui.WorldItems(f.world);
        return items.empty() ? Vec3(-1.0f) : Vec3(items[0].transform * Vec4(50, 10, 0, 1));
    };
    EXPECT_NEAR(glm::distance(centreOf(), Vec3(0.0f)), 0.0f, 1e-5f);
    f.ui.HoldLayoutUntilNextFrame(f.world);
    holder.SetPosition({4.0f, 5.0f, 6.0f});
    EXPECT_EQ(f.ui.ButtonAt(f.world, {270.0f, 585.0f}), &button);
    EXPECT_NEAR(glm::distance(centreOf(), Vec3(4.0f, 5.0f, 6.0f)), 0.0f, 1e-5f);
    f.world.Step(kFrame);
    holder.SetPosition({1.0f, 2.0f, 3.0f});
    // Asked before the world items on purpose: this lays out the screen after the canvas has
    // moved, and that must not make the canvas count as up to date at its old place.
    EXPECT_EQ(f.ui.ButtonAt(f.world, {270.0f, 585.0f}), &button);
    EXPECT_NEAR(glm::distance(centreOf(), Vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace kd
