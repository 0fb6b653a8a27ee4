// How long the program takes to start: `keepdash --frames 1`, from the moment it is started.
// Windowed (under the display of $DISPLAY), the time is to its first frame on the screen, when
// the program's log says the frame was presented; the run's whole length, its exit included, is
// the counter `exit_ms`. Headless, where nothing is presented, the time is to its exit. Medians
// of several runs after one left out (the first windowed run of a machine also fills the font
// atlas cache). Each run is paired with one of its floor program, measured alike: headless, an
// empty program linked to the game's libraries; windowed, one that opens the same window and
// context and presents a cleared frame. The counters `floor_ms` and `x_floor` give the floor and
// the game's ratio to it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kFirstFrameLine = "first frame presented";
constexpr int kLogFd = 3;  // the child's log goes here: the write end of a pipe

struct StartTimes {
    double firstFrameSeconds = 0.0;  // to the log's first-frame line, or to the exit without one
    double exitSeconds = 0.0;
};

std::vector<char*> Argv(std::string& program, std::vector<std::string>& args) {
    std::vector<char*> argv{program.data()};
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// Reads the log until the first-frame line or its end; true when the line came.
bool ReadUntilFirstFrame(int log) {
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(log, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.find(kFirstFrameLine) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Runs `program` once with `args` and its log on a pipe; nothing when it could not be run or
// failed.
std::optional<StartTimes> RunOnce(std::string program, std::vector<std::string> args) {
    int log[2];
    if (pipe(log) != 0) {
        return std::nullopt;
    }
    args.insert(args.end(), {"--log", "/dev/fd/" + std::to_string(kLogFd)});
    const std::vector<char*> argv = Argv(program, args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, log[0]);  // first: it may be number 3
    posix_spawn_file_actions_adddup2(&actions, log[1], kLogFd);
    if (log[1] != kLogFd) {
        posix_spawn_file_actions_addclose(&actions, log[1]);
    }
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(log[1]);
    const bool presented = spawned == 0 && ReadUntilFirstFrame(log[0]);
    const Clock::time_point firstFrame = Clock::now();
    int status = 0;
    const bool exited = spawned == 0 && waitpid(child, &status, 0) == child;
    const Clock::time_point end = Clock::now();
    close(log[0]);
    if (!exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    const auto seconds = [start](Clock::time_point at) {
        return std::chrono::duration<double>(at - start).count();
    };
    return StartTimes{seconds(presented ? firstFrame : end), seconds(end)};
}

void MeasureStart(benchmark::State& state, std::vector<std::string> args, const char* floor) {
    // The store of a previous start, as a player's is.
    const fs::path prefs = fs::temp_directory_path() / "keepdash-start-bench.sqlite3";
    args.insert(args.end(), {"--frames", "1", "--prefs", prefs.string()});
    static bool warm = false;  // one run first: the page cache, the font atlas cache
    if (!warm && !RunOnce(KEEPDASH_PROGRAM, args)) {
        state.SkipWithError("keepdash --frames 1 failed (no display?)");
        return;
    }
    warm = true;
    double exitSeconds = 0.0;
    double floorSeconds = 0.0;
    double gameSeconds = 0.0;
    for (auto _ : state) {
        const std::optional<StartTimes> times = RunOnce(KEEPDASH_PROGRAM, args);
        const std::optional<StartTimes> floorTimes = RunOnce(floor, args);
        if (!times || !floorTimes) {
            state.SkipWithError("keepdash --frames 1 or its floor failed");
            break;
        }
        state.SetIterationTime(times->firstFrameSeconds);
        exitSeconds += times->exitSeconds;
        gameSeconds += times->firstFrameSeconds;
        floorSeconds += floorTimes->firstFrameSeconds;
    }
    state.counters["exit_ms"] =
        benchmark::Counter(exitSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["floor_ms"] =
        benchmark::Counter(floorSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["x_floor"] = floorSeconds > 0.0 ? gameSeconds / floorSeconds : 0.0;
}

void BM_WindowedStart(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    MeasureStart(state, {}, WINDOW_FLOOR_PROGRAM);
}
BENCHMARK(BM_WindowedStart)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_HeadlessStart(benchmark::State& state) {
    MeasureStart(state, {"--headless"}, EMPTY_FLOOR_PROGRAM);
}
BENCHMARK(BM_HeadlessStart)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
