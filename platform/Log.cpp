#include "platform/Log.h"

#include <cstdio>

namespace kd {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    std::function<void(std::string_view)> sink;
    bool toStderr = true;
};

LogState& State() {
    static LogState state;
    return state;
}

void WriteLine(std::FILE* out, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

}  // namespace

void LogLine(std::string_view line) {
    LogState& state = State();
    if (state.toStderr) {
        WriteLine(stderr, line);
    }
    if (state.file != nullptr) {
        WriteLine(state.file, line);
    }
    if (state.sink) {
        state.sink(line);
    }
}

bool OpenLogFile(const std::string& path) {
    CloseLogFile();
    State().file = std::fopen(path.c_str(), "a");
    if (State().file == nullptr) {
        std::fprintf(stderr, "keepdash: cannot open log file %s\n", path.c_str());
        return false;
    }
    return true;
}

void CloseLogFile() {
    if (State().file != nullptr) {
        std::fclose(State().file);
        State().file = nullptr;
    }
}

void SetLogSink(std::function<void(std::string_view)> sink) {
    State().sink = std::move(sink);
}

void SetLogToStderr(bool enabled) {
    State().toStderr = enabled;
}

}  // namespace kd
