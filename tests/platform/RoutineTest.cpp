/*
 * Checks when coroutine routines run, wait and end, by stepping a World in frames of 0.1 s and
 * reading what the routines wrote down. StartRoutine runs a routine up to its first Wait, and
 * later steps of the world resume it. Routines belong to a behaviour's object, so deactivating the
 * object ends them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/World.h"

namespace kd {
namespace {

constexpr double kFrame = 0.1;

// Sets a flag when the routine's frame is destroyed, to see routines end.
struct DestroyFlag {
    // Written through when the routine's frame goes, so the bool must outlive the routine.
    bool* flag;
    ~DestroyFlag() { *flag = true; }
};

class Timed final : public Behaviour {
    KD_COMPONENT(Timed)

public:
    Routine Steps(double wait, std::vector<std::uint64_t>* frames) {
        frames->push_back(GetWorld()->FrameCount());
        co_await Wait(wait);
        frames->push_back(GetWorld()->FrameCount());
        co_await Wait(wait);
        frames->push_back(GetWorld()->FrameCount());
    }

    Routine Guarded(bool* destroyed, bool* finished) {
        // Lives in the coroutine's frame, so it reports both a normal end and a routine cut off at
        // its wait; finished is set in the first case alone.
        DestroyFlag guard{destroyed};
        co_await Wait(1.0);
        *finished = true;
    }

    Routine GiveSelfBack(std::vector<std::string>* journal) {
        journal->push_back("before");
        co_await Wait(0.2);
        // The routine is running at this moment, so it carries on to its next Wait and ends there.
        Object().SetActive(false);  // a pooled object returning itself
        journal->push_back("after deactivating");
        co_await Wait(0.2);
        journal->push_back("never");
    }

    // The tag is taken by value because the coroutine keeps its own copy; a reference to the
    // caller's temporary would dangle after the first wait.
    Routine Tagged(std::string tag, double wait, std::vector<std::string>* journal) {
        for (int i = 0; i < 3; ++i) {
            journal->push_back(tag + std::to_string(i));
            co_await Wait(wait);
        }
    }
};

struct Fixture {
    World world;
    Timed& timed = world.CreateObject("timed").AddComponent<Timed>();
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(kFrame);
        }
    }
};

TEST(Routine, FirstStepRunsAtOnceAndWaitsEndOnTheFirstFrameWithTheirTime) {
    Fixture f;
    std::vector<std::uint64_t> frames;
    f.Frames(1);
    f.timed.StartRoutine(f.timed.Steps(0.3, &frames));
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1}));
    f.Frames(6);
    // Started in frame 1; 0.3 s of 0.1 s frames have passed at frame 4, then at frame 7.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 4, 7}));
    EXPECT_EQ(f.timed.RunningRoutineCount(), 0);
}

TEST(Routine, WaitsStretchWithTheTimeScaleAndOvershootIsNotCarried) {
    Fixture f;
    std::vector<std::uint64_t> frames;
    f.world.SetTimeScale(0.2f);
    f.Frames(1);
    f.timed.StartRoutine(f.timed.Steps(0.1, &frames));
    f.Frames(10);
    // At scale 0.2 a frame adds 0.02 s, so a wait of 0.1 s takes 5 frames: 1, 6, 11.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 6, 11}));

    // 0.25 s waits at 0.1 s frames end after 3 frames each (0.3 s), the 0.05 s over is lost.
    frames.clear();
    f.world.SetTimeScale(1.0f);
    f.Frames(1);
    f.timed.StartRoutine(f.timed.Steps(0.25, &frames));
    f.Frames(6);
    // Were the extra time carried over, the second wait would end 0.5 s after the start, at frame
    // 17 instead of 18.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{12, 15, 18}));
}

TEST(Routine, ZeroWaitResumesNextFrame) {
    Fixture f;
    std::vector<std::uint64_t> frames;
    f.Frames(1);
    f.timed.StartRoutine(f.timed.Steps(0.0, &frames));
    f.Frames(2);
    // Even a wait of zero gives up the rest of the frame, so a loop around it cannot hang a step.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST(Routine, DeactivatingTheObjectDestroysItsRoutines) {
    Fixture f;
    bool destroyed = false;
    bool finished = false;
    f.timed.StartRoutine(f.timed.Guarded(&destroyed, &finished));
    f.Frames(2);
    f.timed.Object().SetActive(false);
    EXPECT_TRUE(destroyed);
    f.timed.Object().SetActive(true);
    // Two seconds, twice the wait: switching the object back on does not revive the routine.
    f.Frames(20);
    EXPECT_FALSE(finished);
    EXPECT_EQ(f.world.Routines().Count(), 0u);
}

TEST(Routine, StoppingOneRoutineLeavesTheOthers) {
    Fixture f;
    bool destroyedA = false;
    bool destroyedB = false;
    bool finishedA = false;
    bool finishedB = false;
    const RoutineId a = f.timed.StartRoutine(f.timed.Guarded(&destroyedA, &finishedA));
    f.timed.StartRoutine(f.timed.Guarded(&destroyedB, &finishedB));
    f.timed.StopRoutine(a);
    EXPECT_TRUE(destroyedA);
    f.Frames(11);
    EXPECT_FALSE(finishedA);
    EXPECT_TRUE(finishedB);
}

TEST(Routine, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextSuspension) {
    Fixture f;
    std::vector<std::string> journal;
    f.timed.StartRoutine(f.timed.GiveSelfBack(&journal));
    f.Frames(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "after deactivating"}));
    EXPECT_FALSE(f.timed.Object().IsLive());
    EXPECT_EQ(f.world.Routines().Count(), 0u);
}

TEST(Routine, RoutinesInterleaveOnlyAtTheirWaits) {
    Fixture f;
    std::vector<std::string> journal;
    f.timed.StartRoutine(f.timed.Tagged("a", 0.2, &journal));
    f.timed.StartRoutine(f.timed.Tagged("b", 0.1, &journal));
    f.Frames(6);
    // After two frames both are due, and "a" goes first, having been started first.
    EXPECT_EQ(journal, (std::vector<std::string>{"a0", "b0", "b1", "a1", "b2", "a2"}));
}

TEST(Routine, StartingOnAnObjectThatIsNotLiveRunsNothing) {
    Fixture f;
    std::vector<std::uint64_t> frames;
    f.timed.Object().SetActive(false);
    // Calling Steps only creates the routine; its body has not begun, so nothing is recorded, and
    // the id 0 means none was started.
    EXPECT_EQ(f.timed.StartRoutine(f.timed.Steps(0.1, &frames)), 0u);
    EXPECT_TRUE(frames.empty());
}

}  // namespace
}  // namespace kd
