#pragma once
// Checking the run's outputs (--record, --trace, --log, --screenshot) before anything is opened:
// an output must never overwrite what the run reads or keeps, and one that cannot be written
// must say so at the start, not after the run.

#include <string>

#include "app/CommandLine.h"

namespace kd {

/// Why an output of `options` cannot be used, "" when all can. Refused: an output naming the
/// store at `storePath` or its companion files, the input script, a file of the data folder
/// `dataDir`, the font, or another output (compared by device and inode, so that two spellings
/// of one file are one file); an output that is a folder, in a folder that is missing or cannot
/// be written, or a FIFO that nobody reads (opening it would wait for ever). Changes nothing; a
/// FIFO that is read is held open, writing nothing, to the process's end, so that its reader does
/// not take the check for the end of the stream.
std::string OutputProblem(const Options& options, const std::string& storePath,
                          const std::string& dataDir);

}  // namespace kd
