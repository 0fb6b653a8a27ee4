#pragma once
// Runs the keepdash program headless for end-to-end tests and reads what it leaves: its report,
// its trace and its store.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kd::test {

using Json = nlohmann::json;

/// A scratch folder for one test, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    /// A path inside the folder.
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

struct RunResult {
    int status = -1;
    std::string output;  ///< standard output
    Json report;         ///< the last line of output parsed, when it is JSON
    std::string errors;  ///< standard error, from RunKeepdashCapturingErrors only
};

/// Runs `keepdash --headless` with `args`; standard error goes to the test's log.
RunResult RunKeepdash(const std::vector<std::string>& args);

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
