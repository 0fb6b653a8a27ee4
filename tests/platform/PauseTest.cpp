// The pause: paused frames count and take input, and hold everything else, so that the game goes
// on afterwards exactly as it would have without the pause.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/World.h"
#include "tests/platform/TestBehaviours.h"

namespace kd::test {
namespace {

constexpr double kFrame = 0.02;

class Waiting final : public Behaviour {
    KD_COMPONENT(Waiting)

public:
    Routine Ticks(std::vector<double>* at) {
        for (;;) {
            co_await Wait(0.05);
            at->push_back(GetWorld()->Time());
        }
    }
};

struct PauseWorld {
    std::vector<std::string> journal;
    std::vector<double> ticks;
    World world;
    Recorder& recorder = world.CreateObject("r").AddComponent<Recorder>(&journal);
    Waiting& waiting = world.CreateObject("w").AddComponent<Waiting>();
    SceneObject& grown = world.CreateObject("grown");

    PauseWorld() {
        waiting.StartRoutine(waiting.Ticks(&ticks));
        world.Tweens().ScaleTo(grown, Vec3{3.0f}, 1.0f);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(kFrame);
        }
    }
};

TEST(Pause, PausedFramesCountAndHoldEveryStepRoutineAndTween) {
    PauseWorld w;
    w.Frames(5);
    w.world.SetTimeScale(0.5f);  // the pause must leave whatever the game wrote
    w.Frames(1);
    const std::size_t steps = w.journal.size();
    const std::size_t ticks = w.ticks.size();
    const Vec3 scale = w.grown.LocalScale();
    const double scaled = w.world.Time();
    const double real = w.world.RealTime();
    const std::uint64_t physics = w.world.PhysicsStepCount();
    const std::uint64_t frame = w.world.FrameCount();

    w.world.SetPaused(true);
    EXPECT_TRUE(w.world.Paused());
    EXPECT_FALSE(w.world.FramePaused()) << "from the next frame on";
    w.Frames(50);
    EXPECT_TRUE(w.world.FramePaused());
    EXPECT_EQ(w.journal.size(), steps) << "no first-frame, physics-rate or per-frame step";
    EXPECT_EQ(w.ticks.size(), ticks) << "no routine";
    EXPECT_EQ(w.grown.LocalScale(), scale) << "no tween";
    EXPECT_EQ(w.world.PhysicsStepCount(), physics);
    EXPECT_EQ(w.world.Time(), scaled);
    EXPECT_EQ(w.world.DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(w.world.TimeScale(), 0.5f) << "the time scale is not written";
    EXPECT_EQ(w.world.FrameCount(), frame + 50);
    EXPECT_NEAR(w.world.RealTime(), real + 50 * kFrame, 1e-9);
    EXPECT_NEAR(w.world.PausedRealTime(), 50 * kFrame, 1e-9);

    w.world.SetPaused(false);
    w.Frames(10);
    EXPECT_FALSE(w.world.FramePaused());
    EXPECT_GT(w.journal.size(), steps);
    EXPECT_GT(w.ticks.size(), ticks);
    EXPECT_NE(w.grown.LocalScale(), scale);
    EXPECT_NEAR(w.world.Time(), scaled + 10 * 0.5 * kFrame, 1e-9);
}

// A run paused for K frames goes on as the same run without the pause, K frames later: the same
// steps, routine times and tween values.
TEST(Pause, ARunGoesOnAsIfThePauseHadNotBeen) {
    PauseWorld paused;
    PauseWorld straight;
    paused.Frames(7);
    paused.world.SetPaused(true);
    paused.Frames(40);
    paused.world.SetPaused(false);
    paused.Frames(30);
    straight.Frames(37);
    EXPECT_EQ(paused.journal, straight.journal);
    EXPECT_EQ(paused.ticks, straight.ticks);
    EXPECT_EQ(paused.grown.LocalScale(), straight.grown.LocalScale());
    EXPECT_EQ(paused.world.Time(), straight.world.Time());
    EXPECT_EQ(paused.world.FrameCount(), straight.world.FrameCount() + 40);
}

struct PointerCase {
    const char* what;
    bool pressBeforePause;
    bool pressDuringPause;
    bool releaseDuringPause;
    bool releaseReported;  // in the frame after the pause, where the release is given
    bool heldAfter;        // in the first frame after the pause
};

// A press on the paused screen is the paused screen's (its resume button): once the game goes
// on, neither its hold nor its release may reach the game, where the release would throw the
// hero. A press from before the pause is the player's drag and goes on.
TEST(Pause, APressMadeWhilePausedIsNotReportedOnceTheGameGoesOn) {
    const PointerCase cases[] = {
        {"pressed while paused, released after", false, true, false, false, false},
        {"pressed before the pause, released after", true, false, false, true, true},
        {"pressed and released while paused", false, true, true, false, false},
    };
    for (const PointerCase& c : cases) {
        World world;
        Pointer& pointer = world.Input();
        if (c.pressBeforePause) {
            pointer.Press({10.0f, 10.0f});
        }
        world.Step(kFrame);
        world.SetPaused(true);
        if (c.pressDuringPause) {
            pointer.Press({20.0f, 20.0f});
        }
        world.Step(kFrame);
        EXPECT_EQ(pointer.WentDown(), c.pressDuringPause)
            << c.what << ": the paused screen sees it";
        if (c.releaseDuringPause) {
            pointer.Release({20.0f, 20.0f});
        }
        world.Step(kFrame);
        world.SetPaused(false);
        world.Step(kFrame);
        EXPECT_EQ(pointer.Held(), c.heldAfter) << c.what;
        pointer.Release({30.0f, 30.0f});
        world.Step(kFrame);
        EXPECT_EQ(pointer.CameUp(), c.releaseReported && !c.releaseDuringPause) << c.what;
    }
}

class LookedAway final : public Behaviour {
    KD_COMPONENT(LookedAway)

public:
    explicit LookedAway(std::vector<std::string>* journal) : journal_(journal) {}
    void OnApplicationPause() override { journal_->push_back(Object().Name() + ":pause"); }
    void OnApplicationBackground() override {
        journal_->push_back(Object().Name() + ":background");
    }

private:
    std::vector<std::string>* journal_;
};

TEST(Pause, TheAppsTripsToTheBackgroundReachTheLiveBehavioursInSceneOrder) {
    std::vector<std::string> journal;
    World world;
    world.CreateObject("a").AddComponent<LookedAway>(&journal);
    SceneObject& off = world.CreateObject("off");
    off.AddComponent<LookedAway>(&journal);
    off.SetActive(false);
    world.CreateObject("b").AddComponent<LookedAway>(&journal);
    world.Step(kFrame);
    world.ApplicationPause();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:pause", "b:pause"}));
    journal.clear();
    world.ApplicationBackground();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:pause", "b:pause", "a:background", "b:background"}));
}

}  // namespace
}  // namespace kd::test
