// The window's sound as a player hears it: the real program on SDL's disk audio driver, whose
// "device" is a file of the samples it was given.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/KeepdashRun.h"

namespace kd::test {
namespace {

// The loudest sample of a file of 32-bit float samples.
float Loudest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    float loudest = 0.0f;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
        loudest = std::max(loudest, std::abs(sample));
    }
    return loudest;
}

// The device opens while the game runs (the first frame does not wait for it, nor for the half
// second of making the sounds and the music); the built-in player's throws after it are heard.
// 300 frames give the run a few seconds, so a loaded machine still opens the device in time.
TEST(WindowSound, TheBuiltInPlayersThrowsReachTheAudioDevice) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    const TempFolder dir("keepdash-e2e");
    const RunResult run = RunKeepdashWith(
        Launch({"--size", "540x1170", "--autoplay", "--seed", "3", "--dt", "0.1", "--frames", "300",
                "--prefs", dir.File("prefs.sqlite3"), "--trace", dir.File("run.trace")},
               {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", dir.File("heard.raw")}}, false));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("without sound"), std::string::npos) << run.output;
    ASSERT_FALSE(Events(ReadTrace(dir.File("run.trace")), "sound").empty())
        << "the player threw within the run";
    EXPECT_GT(Loudest(dir.File("heard.raw")), 0.05f);
}

}  // namespace
}  // namespace kd::test
