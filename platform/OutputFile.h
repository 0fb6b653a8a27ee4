#pragma once
// Opening a run's output (a trace, a log, a recording) without waiting on it. A plain open of a
// FIFO that nothing reads waits for a reader for ever, and the quit signals' handlers restart it,
// so the run could not even be stopped; this one fails at once instead.

#include <cstdio>
#include <string>

namespace kd {

/// Opens `path` for writing, made when missing: emptied first, or added to when `append`. A
/// FIFO with a reader is written as a pipe is (a write waits for room). Null with errno set when
/// it cannot be opened: ENXIO for a FIFO that nothing reads.
std::FILE* OpenOutputFile(const std::string& path, bool append);
/// A short reason for an `error` (an errno) of OpenOutputFile.
std::string OutputOpenError(int error);

}  // namespace kd
