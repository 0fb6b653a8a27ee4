// How long the program takes to start: `keepdash --frames 1`, from the moment it is started to
// its exit after the first frame has been presented (so the figure holds start to first frame
// and the exit), windowed under the display of $DISPLAY and headless. Medians of several runs
// after one left out (the first windowed run of a machine also fills the font atlas cache).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program once with `args`; false when it could not be run or failed.
bool RunOnce(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = KEEPDASH_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void MeasureStart(benchmark::State& state, std::vector<std::string> args) {
    // The store of a previous start, as a player's is.
    const fs::path prefs = fs::temp_directory_path() / "keepdash-start-bench.sqlite3";
    args.insert(args.end(), {"--frames", "1", "--prefs", prefs.string()});
    static bool warm = false;  // one run first: the page cache, the font atlas cache
    if (!warm && !RunOnce(args)) {
        state.SkipWithError("keepdash --frames 1 failed (no display?)");
        return;
    }
    warm = true;
    for (auto _ : state) {
        if (!RunOnce(args)) {
            state.SkipWithError("keepdash --frames 1 failed");
            break;
        }
    }
}

void BM_WindowedStart(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    MeasureStart(state, {});
}
BENCHMARK(BM_WindowedStart)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_HeadlessStart(benchmark::State& state) {
    MeasureStart(state, {"--headless"});
}
BENCHMARK(BM_HeadlessStart)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
