#pragma once
// Runs the keepdash program headless for end-to-end tests and reads what it leaves: its report,
// its trace and its store.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.h"

namespace kd::test {

using Json = nlohmann::json;

struct RunResult {
    int status = -1;
    std::string output;  ///< standard output
    Json report;         ///< the last line of output parsed, when it is JSON
    std::string errors;  ///< standard error, from RunKeepdashCapturingErrors only
};

/// Runs `keepdash --headless` with `args`; standard error goes to the test's log.
RunResult RunKeepdash(const std::vector<std::string>& args);

/// How to start keepdash for RunKeepdashWith.
struct Launch {
    Launch(std::vector<std::string> arguments,
           std::vector<std::pair<std::string, std::string>> variables = {},
           bool withoutWindow = true)
        : args(std::move(arguments)), environment(std::move(variables)), headless(withoutWindow) {}

    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> environment;  ///< set for this run only
    bool headless = true;
};

/// Runs keepdash as `launch` says; `output` holds standard output and standard error together.
RunResult RunKeepdashWith(const Launch& launch);

/// A keepdash process that the test talks to while it runs: it reads the program's standard
/// error line by line and sends it signals. The two sides wait on each other's output, never on
/// a timer.
class KeepdashProcess {
public:
    explicit KeepdashProcess(const Launch& launch);
    ~KeepdashProcess();
    KeepdashProcess(const KeepdashProcess&) = delete;
    KeepdashProcess& operator=(const KeepdashProcess&) = delete;

    /// Reads standard error until a line containing `part` has come; false when the program
    /// ended first.
    bool WaitForLineWith(const std::string& part);
    /// Sends `signal` to the program.
    void Signal(int signal) const;
    /// Waits for the program to end; its exit status, or -1 when a signal ended it.
    int Wait();
    /// Everything read from standard error so far.
    const std::string& Errors() const { return errors_; }

private:
    int pid_ = -1;
    int errorsFd_ = -1;
    std::string errors_;
    std::size_t scanned_ = 0;
};

/// Runs `keepdash` with exactly `args` (no --headless added), keeping its standard error too.
RunResult RunKeepdashCapturingErrors(const std::vector<std::string>& args);

/// Runs one `keepdash --headless` per entry of `runs` at the same time; results in that order.
std::vector<RunResult> RunKeepdashTogether(const std::vector<std::vector<std::string>>& runs);

/// The lines of a trace file, parsed.
std::vector<Json> ReadTrace(const std::string& path);

/// The trace lines of one event kind.
std::vector<Json> Events(const std::vector<Json>& trace, const std::string& event);

/// Writes `json` to `path`.
void WriteJson(const std::string& path, const Json& json);

}  // namespace kd::test
