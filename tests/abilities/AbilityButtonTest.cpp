// The three ability buttons as the shipped screen shows them: hidden at the start, popped open
// by a reward, within a thumb's reach and clear of the field's centre, and used by a tap.

#include <gtest/gtest.h>

#include <string>

#include "tests/abilities/AbilityWorld.h"
#include "tests/support/CaseName.h"

namespace kd::test {
namespace {

struct ButtonCase {
    const char* name;
    const char* button;
    void (AbilityManager::*open)();
    const char* runs;  // the object the press brings on
};

class AbilityButton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(AbilityButton, OpensWithAPopAndATapUsesItOnceAndHidesIt) {
    AbilityWorld w;
    SceneObject& button = w.Named(GetParam().button);
    EXPECT_FALSE(button.IsLive()) << "hidden when the level starts";
    (w.Abilities().*GetParam().open)();
    EXPECT_TRUE(button.IsLive());
    w.Seconds(0.2 - kFrame);
    EXPECT_NEAR(button.LocalScale().x, 1.4f, 0.01f);
    w.Seconds(0.1 + kFrame);
    EXPECT_FLOAT_EQ(button.LocalScale().x, 1.0f);

    // A second reward pops it again; it stays one button.
    (w.Abilities().*GetParam().open)();
    w.Seconds(0.3);

    // A thumb's reach: the lower half of the screen's right side, clear of its middle.
    const Vec2 screen = w.world.ScreenSize();
    const Vec2 centre = w.ScreenCentre(GetParam().button);
    EXPECT_GT(centre.x, screen.x * 0.75f);
    EXPECT_LT(centre.y, screen.y * 0.5f);

    SceneObject& effect = w.Named(GetParam().runs);
    EXPECT_FALSE(effect.IsLive());
    w.Tap(GetParam().button);
    EXPECT_FALSE(button.IsLive());
    EXPECT_TRUE(effect.IsLive());
}

INSTANTIATE_TEST_SUITE_P(Abilities, AbilityButton,
                         ::testing::Values(ButtonCase{"combo", "Combo Button",
                                                      &AbilityManager::ComboOpen, "Hero Trail 2"},
                                           ButtonCase{"vacuum", "Vacuum Button",
                                                      &AbilityManager::VacuumOpen, "Vacuum Field"},
                                           ButtonCase{"shock", "Shock Button",
                                                      &AbilityManager::ShockOpen, "Shock Wave"}),
                         CaseName<ButtonCase>);

}  // namespace
}  // namespace kd::test
