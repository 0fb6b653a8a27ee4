#include "tests/e2e/KeepdashRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kd::test {

namespace {
// Arguments are quoted for the shell, so paths with spaces or quotes pass through unchanged.
std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}
}  // namespace

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "keepdash-e2e-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string("/tmp");
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

RunResult RunKeepdash(const std::vector<std::string>& args) {
    std::string command = Quote(KEEPDASH_PROGRAM) + " --headless";
    for (const std::string& arg : args) {
        command += " " + Quote(arg);
    }
    RunResult result;
    std::FILE* pipe = popen(command.c_str(), "r");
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
    result.report = Json::parse(last, nullptr, false);
    return result;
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
    std::ofstream(path) << json.dump();
}

}  // namespace kd::test
