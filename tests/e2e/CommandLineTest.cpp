// What the program says about its command line: a mistake gets one line and a pointer to
// --help, a --set the game never reads gets a warning, a short run gets no noise.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/KeepdashRun.h"

namespace kd::test {
namespace {

struct LineCase {
    const char* what;
    std::vector<std::string> args;  // after --prefs
    int status;
    std::string errors;  // standard error, exactly
};

TEST(CommandLine, MistakesGetOneLineAndShortRunsNoNoise) {
    const std::string help = "Try 'keepdash --help' for the list of options.\n";
    const LineCase cases[] = {
        {"an unknown option", {"--bogus"}, 2, "keepdash: unknown option --bogus\n" + help},
        {"a bad value",
         {"--size", "tall"},
         2,
         "keepdash: --size wants WIDTHxHEIGHT, such as 540x1170\n" + help},
        {"a misspelt key",
         {"--headless", "--frames", "1", "--set", "levelValue=1", "--set", "money=5"},
         0,
         "keepdash: warning: --set levelValue: the game reads no such key (did you mean "
         "'LevelValue'?)\nkeepdash: level 0 begins\n"},
        {"a key nothing resembles",
         {"--headless", "--frames", "1", "--set", "Volume=3"},
         0,
         "keepdash: warning: --set Volume: the game reads no such key\nkeepdash: level 0 begins\n"},
        // The main scene is made at the end of the first frame: a quit then has no progress of
        // its own to save, and says nothing about it.
        {"one frame", {"--headless", "--frames", "1"}, 0, "keepdash: level 0 begins\n"},
    };
    for (const LineCase& c : cases) {
        const TempFolder dir("keepdash-e2e");
        std::vector<std::string> args{"--prefs", dir.File("prefs.sqlite3")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult run = RunKeepdashCapturingErrors(args);
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(run.errors, c.errors) << c.what;
        EXPECT_EQ(run.output, "") << c.what;
    }
}

// A headless run loads no window library: SDL2 and the fifty-odd libraries it brings are loaded
// by the first window, and mapping them was a third of a headless start. The loader lists
// every library it loads when LD_DEBUG asks it to.
TEST(CommandLine, AHeadlessRunLoadsNoWindowLibrary) {
    const TempFolder dir("keepdash-e2e");
    const RunResult run = RunKeepdashWith(
        Launch({"--headless", "--frames", "1", "--prefs", dir.File("prefs.sqlite3")},
               {{"LD_DEBUG", "libs"}}));
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_NE(run.output.find("libsqlite3"), std::string::npos) << "the loader's list";
    EXPECT_EQ(run.output.find("libSDL2"), std::string::npos);
    EXPECT_EQ(run.output.find("libX11"), std::string::npos);
}

}  // namespace
}  // namespace kd::test
