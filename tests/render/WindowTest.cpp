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
    static SDL_Event Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        return e;
    }
    static SDL_Event Of(Uint32 type) {
        SDL_Event e{};
        e.type = type;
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
    Push(Of(SDL_QUIT));
    Push(Key(SDLK_F3));
    Push(Key(SDLK_F12));
    const WindowEvents events = PollFrame();
    EXPECT_TRUE(events.quit);
    EXPECT_TRUE(events.toggleOverlay);
    EXPECT_TRUE(events.screenshot);
}

struct AwayCase {
    const char* what;
    Uint32 type;
    Uint8 windowEvent;  // for SDL_WINDOWEVENT
    SDL_Keycode key;    // for SDL_KEYDOWN
    bool lookedAway;
    bool toBackground;
    bool togglePause;
};

TEST_F(WindowTest, ReportsThePauseKeysAndThePlayerLookingAway) {
    const AwayCase cases[] = {
        {"Esc", SDL_KEYDOWN, 0, SDLK_ESCAPE, false, false, true},
        {"P", SDL_KEYDOWN, 0, SDLK_p, false, false, true},
        {"a phone's back key", SDL_KEYDOWN, 0, SDLK_AC_BACK, false, false, true},
        {"focus lost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, 0, true, false, false},
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, 0, true, false, false},
        {"gone to the background", SDL_APP_DIDENTERBACKGROUND, 0, 0, true, false, false},
        {"going to the background", SDL_APP_WILLENTERBACKGROUND, 0, 0, true, true, false},
    };
    for (const AwayCase& c : cases) {
        SDL_Event event = c.type == SDL_KEYDOWN ? Key(c.key) : Of(c.type);
        if (c.type == SDL_WINDOWEVENT) {
            event.window.event = c.windowEvent;
        }
        Push(event);
        const WindowEvents events = PollFrame();
        EXPECT_EQ(events.lookedAway, c.lookedAway) << c.what;
        EXPECT_EQ(events.toBackground, c.toBackground) << c.what;
        EXPECT_EQ(events.togglePause, c.togglePause) << c.what;
        PollFrame();  // what a poll left early leaves: SDL's end-of-poll marker
    }
}

// On a phone SDL may hold the thread in the poll after this event, until the app comes back:
// the poll returns at it, so the progress is saved first.
TEST_F(WindowTest, APollStopsAtTheEventBeforeTheBackground) {
    Push(Of(SDL_APP_WILLENTERBACKGROUND));
    Push(Key(SDLK_F3));
    const WindowEvents first = PollFrame();
    EXPECT_TRUE(first.toBackground);
    EXPECT_FALSE(first.toggleOverlay) << "left for a later poll";
    // SDL's end-of-poll marker, left in the queue too, makes the next poll an empty one.
    const bool second = PollFrame().toggleOverlay;
    EXPECT_TRUE(second || PollFrame().toggleOverlay);
}

// What runs beside the window's making (the program's data reading) starts once SDL's video is
// up: SDL switches the process's locale while its video starts.
TEST(WindowOpen, CallsVideoStartedOnceWithTheVideoUp) {
    int calls = 0;
    bool videoUp = false;
    std::string error;
    const std::unique_ptr<Window> window =
        Window::Open(WindowOptions{.width = 60,
                                   .height = 80,
                                   .hidden = true,
                                   .vsync = 0,
                                   .videoStarted =
                                       [&] {
                                           ++calls;
                                           videoUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
                                       }},
                     error);
    if (window == nullptr) {
        GTEST_SKIP() << error;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(videoUp);
}

}  // namespace
}  // namespace kd::test
