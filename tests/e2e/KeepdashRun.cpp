/*
 * Starts the keepdash program through a shell, collects its output and exit status, and reads and
 * writes the JSON files the tests use. One-shot runs build a shell line, open it with popen and
 * drain the pipe before closing it, and the last non-empty line is parsed as the report.
 * KeepdashProcess instead forks, so a test can follow standard error and send signals while the
 * program runs.
 */
#include "tests/e2e/KeepdashRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kd::test {

namespace {
// Arguments are quoted for the shell, so paths with spaces or quotes pass through unchanged.
std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) {
        // A single quote can't stand inside single quotes, so it closes the string, adds an
        // escaped quote and reopens it: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}
}  // namespace

namespace {
std::string Command(const Launch& launch) {
    std::vector<std::pair<std::string, std::string>> variables;
    if (!launch.headless) {
        // A window's GL driver, LLVM and D-Bus keep memory to the end of the process: a
        // sanitized build's leak check is for our own code, which the headless runs show.
        variables.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
    }
    // The launch's own variables come last, and env lets the last assignment of a name win, so a
    // test can override the default above.
    variables.insert(variables.end(), launch.environment.begin(), launch.environment.end());
    std::string command = variables.empty() ? "" : "env ";
    for (const auto& [name, value] : variables) {
        command += name + "=" + Quote(value) + " ";
    }
    command += Quote(KEEPDASH_PROGRAM) + (launch.headless ? " --headless" : "");
    for (const std::string& arg : launch.args) {
        command += " " + Quote(arg);
    }
    return command;
}

std::FILE* StartKeepdash(const std::vector<std::string>& args) {
    return popen(Command({args, {}, true}).c_str(), "r");
}

// Reads to end of file before pclose, so the program can't stall on a full pipe. A null pipe, from
// a failed popen, keeps the default status of -1.
RunResult FinishKeepdash(std::FILE* pipe) {
    RunResult result;
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(result.output);
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            last = line;
        }
    }
    // With exceptions off, a last line that isn't JSON, or no output at all, gives a discarded
    // value instead of a throw.
    result.report = Json::parse(last, nullptr, false);
    return result;
}
}  // namespace

RunResult RunKeepdash(const std::vector<std::string>& args) {
    return FinishKeepdash(StartKeepdash(args));
}

RunResult RunKeepdashWith(const Launch& launch) {
    return FinishKeepdash(popen((Command(launch) + " 2>&1").c_str(), "r"));
}

// If pipe fails, pid_ and errorsFd_ stay -1, and the other methods then do nothing or report
// failure.
KeepdashProcess::KeepdashProcess(const Launch& launch) {
    int errors[2];
    if (pipe(errors) != 0) {
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        close(errors[1]);
        // exec, so that the program's signal handlers are its own.
        execl("/bin/sh", "sh", "-c", ("exec " + Command(launch) + " >/dev/null").c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // While the parent held this write end open, reads would never see end of file after the
    // program ended.
    close(errors[1]);
    errorsFd_ = errors[0];
}

KeepdashProcess::~KeepdashProcess() {
    if (pid_ > 0) {
        Signal(SIGKILL);
        Wait();
    }
    if (errorsFd_ >= 0) {
        close(errorsFd_);
    }
}

bool KeepdashProcess::WaitForLineWith(const std::string& part) {
    for (;;) {
        // Only complete lines are searched, each once: with "a\nready\n" and part "ready",
        // scanned_ goes 0, 2, 8, and the next call resumes at 8. A match beyond end belongs to a
        // later line.
        for (std::size_t end; (end = errors_.find('\n', scanned_)) != std::string::npos;) {
            const std::size_t at = errors_.find(part, scanned_);
            const bool found = at != std::string::npos && at < end;
            scanned_ = end + 1;
            if (found) {
                return true;
            }
        }
        std::array<char, 4096> buffer{};
        const ssize_t got = errorsFd_ >= 0 ? read(errorsFd_, buffer.data(), buffer.size()) : 0;
        if (got <= 0) {
            return false;
        }
        errors_.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

void KeepdashProcess::Signal(int signal) const {
    if (pid_ > 0) {
        kill(pid_, signal);
    }
}

int KeepdashProcess::Wait() {
    if (pid_ <= 0) {
        return -1;
    }
    // The rest of standard error first, so that the program never waits on a full pipe.
    std::array<char, 4096> buffer{};
    for (ssize_t got;
         errorsFd_ >= 0 && (got = read(errorsFd_, buffer.data(), buffer.size())) > 0;) {
        errors_.append(buffer.data(), static_cast<std::size_t>(got));
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    // A reaped process id may be reused, so clearing it keeps Signal and the destructor from
    // hitting another process. A second Wait returns -1.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunResult RunKeepdashCapturingErrors(const std::vector<std::string>& args) {
    const TempFolder dir("keepdash-e2e");
    const std::string errorsPath = dir.File("stderr.txt");
    // Standard error goes to a file, so draining one pipe is enough; it is read after the program
    // has ended.
    RunResult result = FinishKeepdash(
        popen((Command({args, {}, false}) + " 2>" + Quote(errorsPath)).c_str(), "r"));
    std::ifstream in(errorsPath);
    result.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

std::vector<RunResult> RunKeepdashTogether(const std::vector<std::vector<std::string>>& runs) {
    std::vector<std::FILE*> pipes;
    for (const std::vector<std::string>& args : runs) {
        pipes.push_back(StartKeepdash(args));
    }
    // Each run prints a few lines only, far less than a pipe holds, so reading them in turn
    // never keeps a later run waiting on its output.
    std::vector<RunResult> results;
    for (std::FILE* pipe : pipes) {
        results.push_back(FinishKeepdash(pipe));
    }
    return results;
}

std::vector<Json> ReadTrace(const std::string& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(Json::parse(line, nullptr, false));
    }
    return lines;
}

std::vector<Json> Events(const std::vector<Json>& trace, const std::string& event) {
    std::vector<Json> found;
    for (const Json& line : trace) {
        if (line.value("event", "") == event) {
            found.push_back(line);
        }
    }
    return found;
}

void WriteJson(const std::string& path, const Json& json) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // run reads it.
    std::ofstream(path) << json.dump();
}

}  // namespace kd::test
