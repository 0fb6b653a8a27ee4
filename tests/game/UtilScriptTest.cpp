// Pictures of the screen: the name from the screen size and the local time, the folder rules,
// two pictures within one millisecond, and the operation that buttons and keys reach.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/UtilScript.h"
#include "platform/LocalTime.h"
#include "platform/Operations.h"
#include "platform/World.h"
#include "platform/graphics/ScreenCapture.h"

namespace kd::test {
namespace {

// Checks the file names UtilScript::TakeSS returns against the requests ScreenCapture collects.
// The fixture swaps UtilScript's static clock for one of the functions below, so each expected
// name can be computed beforehand from a known millisecond count. TakeSS is then called directly
// or through Operations, and TakeRequests shows what was asked for, folder included. Stepping the
// world starts a new frame, and with it a new reading of the clock.
constexpr long long kMoment = 1766624523456;  // a fixed moment, so the wall clock is never read
long long FixedClock() {
    return kMoment;
}
// The counter is static, so it keeps rising for the whole process and never restarts; tests using
// it can compare names with each other but not with a fixed Stem.
long long Ticking() {  // a millisecond later at every reading, as on a slow frame
    static long long now = kMoment + 60000;  // a minute no other case names
    return ++now;
}
long long NextMillisecond() {
    return kMoment + 1;
}

class UtilScriptTest : public ::testing::Test {
protected:
    // The clock and the folder are static and outlive each test's world, so both are set here and
    // put back in TearDown; otherwise one test's choice would leak into the next.
    void SetUp() override {
        UtilScript::clock = &FixedClock;
        UtilScript::ssFolder.clear();
        world_.SetScreenSize({540.0f, 1170.0f});
        capture_ = &ScreenCapture::Install(world_);
    }
    void TearDown() override {
        UtilScript::ssFolder.clear();
        UtilScript::clock = saved_;
    }

    // Splits the moment into whole seconds and the rest: 1766624523456 gives 1766624523 and 456.
    // Formatting in local time here too keeps the expectation right in any time zone.
    static std::string Stem(long long moment) {
        return "540x1170_" + FormatLocalTime("yyyy-MM-dd_HH-mm-ss.fff", moment / 1000,
                                             static_cast<int>(moment % 1000));
    }

    World world_;
    ScreenCapture* capture_ = nullptr;
    // Initialized while the fixture is constructed, before SetUp installs FixedClock, so it holds
    // the clock that was there before.
    long long (*saved_)() = UtilScript::clock;
};

TEST_F(UtilScriptTest, NamesThePictureAfterTheScreenAndTheLocalTime) {
    const std::string name = UtilScript::TakeSS(world_);
    EXPECT_EQ(name, Stem(kMoment) + ".png");
    EXPECT_EQ(name.substr(0, 9), "540x1170_");
    // Only the length is compared, so the date in the literal need not match kMoment.
    EXPECT_EQ(name.size(), std::string("540x1170_2026-12-25_01-02-03.456.png").size());
    EXPECT_EQ(capture_->TakeRequests(), std::vector<std::string>{name});
}

TEST_F(UtilScriptTest, FolderRules) {
    struct Case {
        const char* folder;
        std::string expectedFolderPart;
    };
    for (const Case& c :
         {Case{"", ""}, Case{"shots", "shots/"}, Case{"/tmp/pictures", "/tmp/pictures/"}}) {
        UtilScript::ssFolder = c.folder;
        UtilScript::clock = c.folder[0] == '\0' ? &FixedClock : &NextMillisecond;
        const std::string name = UtilScript::TakeSS(world_);
        EXPECT_EQ(name.find('/'), std::string::npos) << "the name has no folder part";
        // Expecting exactly one request per round relies on TakeRequests emptying the list. The
        // expected path is built from the returned name, so a numbered suffix would not matter
        // here.
        EXPECT_EQ(capture_->TakeRequests(), std::vector<std::string>{c.expectedFolderPart + name})
            << "folder \"" << c.folder << "\"";
    }
}

TEST_F(UtilScriptTest, TwoPicturesWithinOneMillisecondKeepBoth) {
    const std::string first = UtilScript::TakeSS(world_);
    const std::string second = UtilScript::TakeSS(world_);
    const std::string third = UtilScript::TakeSS(world_);
    EXPECT_EQ(first, Stem(kMoment) + ".png");
    EXPECT_EQ(second, Stem(kMoment) + "_2.png");
    EXPECT_EQ(third, Stem(kMoment) + "_3.png");
    UtilScript::clock = &NextMillisecond;
    world_.Step(1.0 / 60.0);  // a frame's pictures share its moment: the next frame reads anew
    EXPECT_EQ(UtilScript::TakeSS(world_), Stem(kMoment + 1) + ".png") << "the pattern as ever";
    EXPECT_EQ(capture_->TakeRequests().size(), 4u);
}

TEST_F(UtilScriptTest, PicturesAskedForInOneFrameShareItsMomentHoweverLongItTakes) {
    UtilScript::clock = &Ticking;
    const std::string first = UtilScript::TakeSS(world_);
    // Dropping the last 4 characters removes ".png". The clock would give a later millisecond by
    // now, so the same stem with "_2" shows the frame's first reading was reused.
    EXPECT_EQ(UtilScript::TakeSS(world_), first.substr(0, first.size() - 4) + "_2.png");
    world_.Step(1.0 / 60.0);
    EXPECT_NE(UtilScript::TakeSS(world_).find(".png"), std::string::npos);
    EXPECT_EQ(capture_->TakeRequests().size(), 3u);
}

TEST_F(UtilScriptTest, APictureAlreadyOnDiskIsNeverReplaced) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "keepdash-pictures";
    std::filesystem::create_directories(folder);
    UtilScript::ssFolder = folder.string();
    UtilScript::clock = &NextMillisecond;  // a millisecond no picture of this run had
    const std::filesystem::path earlier = folder / (Stem(kMoment + 1) + ".png");
    // The temporary stream closes at the end of this statement, so the file exists before TakeSS
    // picks a name; its presence alone pushes the first picture to "_2".
    std::ofstream(earlier) << "an earlier picture";
    EXPECT_EQ(UtilScript::TakeSS(world_), Stem(kMoment + 1) + "_2.png");
    std::filesystem::remove_all(folder);
}

TEST_F(UtilScriptTest, TheOperationTakesAPictureOfTheWorldThatInvokesIt) {
    UtilScript::RegisterOperations();
    SceneObject& button = world_.CreateObject("Debug Button");
    ASSERT_TRUE(Operations::Contains("UtilScript.TakeSS"));
    EXPECT_TRUE(Operations::Invoke("UtilScript.TakeSS", button));
    // No step separates the two calls, so they share a moment and the second picture gets "_2".
    EXPECT_TRUE(Operations::InvokeFirstInWorld("UtilScript.TakeSS", world_));
    const std::vector<std::string> requests = capture_->TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], Stem(kMoment) + ".png");
    EXPECT_EQ(requests[1], Stem(kMoment) + "_2.png");
}

}  // namespace
}  // namespace kd::test
