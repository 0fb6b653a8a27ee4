/*
 * Fans each line out to stderr, the log file and the sink, in that order, from one process-wide
 * state. LogLine and LogDetail differ only in whether stderr is included. The first file error is
 * kept until CloseLogFile hands it back.
 */
#include "platform/Log.h"

#include "platform/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace kd {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    std::string fileError;  // the first failed write to the file
    std::function<void(std::string_view)> sink;
    bool toStderr = true;
    std::mutex lines;  // a windowed start logs from two threads (the data is read meanwhile)
};

LogState& State() {
    static LogState state;
    return state;
}

// False when the line did not reach the file.
bool WriteLine(std::FILE* out, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    return std::fflush(out) == 0 && std::ferror(out) == 0;
}

void Write(std::string_view line, bool toStderr) {
    LogState& state = State();
    // The lock is still held while the sink runs, so a sink must not log a line itself.
    const std::lock_guard<std::mutex> one(state.lines);
    if (toStderr && state.toStderr) {
        WriteLine(stderr, line);
    }
    if (state.file != nullptr && !WriteLine(state.file, line) && state.fileError.empty()) {
        state.fileError = std::strerror(errno);
    }
    if (state.sink) {
        state.sink(line);
    }
}

}  // namespace

void LogLine(std::string_view line) {
    Write(line, true);
}

void LogDetail(std::string_view line) {
    Write(line, false);
}

bool OpenLogFile(const std::string& path) {
    // Closing first also clears fileError, so an old file's failure is not reported against the
    // new one.
    CloseLogFile();
    State().file = OpenOutputFile(path, true);
    if (State().file == nullptr) {
        std::fprintf(stderr, "keepdash: cannot open log file %s: %s\n", path.c_str(),
                     OutputOpenError(errno).c_str());
        return false;
    }
    return true;
}

std::string CloseLogFile() {
    LogState& state = State();
    if (state.file != nullptr) {
        // fclose can fail too, but an earlier write error takes precedence as the reason.
        if (std::fclose(state.file) != 0 && state.fileError.empty()) {
            state.fileError = std::strerror(errno);
        }
        state.file = nullptr;
    }
    // Leaves the stored error empty, so a second close returns "".
    return std::exchange(state.fileError, {});
}

void SetLogSink(std::function<void(std::string_view)> sink) {
    State().sink = std::move(sink);
}

void SetLogToStderr(bool enabled) {
    State().toStderr = enabled;
}

}  // namespace kd
