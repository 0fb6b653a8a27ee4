#pragma once
// Log lines: to standard error, and also to a file when one is opened. Tests may add a sink.

#include <functional>
#include <string>
#include <string_view>

namespace kd {

/// Writes one line (a newline is added).
void LogLine(std::string_view line);
/// Writes one line to the log file and the sink only: for what a developer reads afterwards
/// (such as the moment of the first frame), not for the player's terminal.
void LogDetail(std::string_view line);
/// Also appends every later line to `path`; false (and a line on stderr) when it cannot be opened
/// (a FIFO that nothing reads fails at once).
bool OpenLogFile(const std::string& path);
/// Closes the log file, if any; why its lines could not all be written, or "" when they were.
std::string CloseLogFile();
/// Receives every later line as well (null removes it). For tests and tools.
void SetLogSink(std::function<void(std::string_view)> sink);
/// Stops or restarts the copy to standard error (tests keep their output quiet).
void SetLogToStderr(bool enabled);

}  // namespace kd
