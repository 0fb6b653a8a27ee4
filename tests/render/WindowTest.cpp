#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "tests/render/RenderFixture.h"

namespace kd::test {
namespace {

class WindowTest : public RenderFixture {
protected:
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Polls the window into the world's pointer and runs the input phase.
    WindowEvents PollFrame() {
        const WindowEvents events = window_->Poll(world_.Input());
        world_.Step(1.0 / 60.0);
        return events;
    }
};

// The window's own pixels and the drawable's are the same here (no high-density display).
TEST_F(WindowTest, TheMouseIsThePointerInPixelsWithYUpward) {
    const float height = window_->DrawableSize().y;
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 30, 50));
    PollFrame();
    EXPECT_TRUE(world_.Input().WentDown());
    EXPECT_EQ(world_.Input().PressPosition(), (Vec2{30.0f, height - 50.0f}));
    Push(Mouse(SDL_MOUSEBUTTONUP, 90, 10));
    // A mouse event SDL made from a touch must not count a second time.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));
    PollFrame();
    EXPECT_TRUE(world_.Input().CameUp());
    EXPECT_EQ(world_.Input().ReleasePosition(), (Vec2{90.0f, height - 10.0f}));
    EXPECT_FALSE(world_.Input().Held());
}

TEST_F(WindowTest, TheFirstFingerIsThePointerAndOthersAreIgnored) {
    const Vec2 size = window_->DrawableSize();
    Push(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    PollFrame();
    EXPECT_TRUE(world_.Input().WentDown());
    EXPECT_EQ(world_.Input().PressPosition(), (Vec2{0.25f * size.x, 0.25f * size.y}));
    Push(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    PollFrame();
    EXPECT_TRUE(world_.Input().Held());
    Push(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    PollFrame();
    EXPECT_TRUE(world_.Input().CameUp());
    EXPECT_EQ(world_.Input().ReleasePosition(), size * 0.5f);
}

TEST_F(WindowTest, ReportsQuitAndTheDeveloperKeys) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    for (const SDL_Keycode key : {SDLK_F3, SDLK_F12}) {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = key;
        Push(press);
    }
    const WindowEvents events = PollFrame();
    EXPECT_TRUE(events.quit);
    EXPECT_TRUE(events.toggleOverlay);
    EXPECT_TRUE(events.screenshot);
}

}  // namespace
}  // namespace kd::test
