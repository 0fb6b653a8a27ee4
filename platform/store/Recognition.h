#pragma once
// Telling our stores from everything else by a file's first bytes, without changing it. Internal
// to the preference store.

#include <string>

namespace kd::store {

/// What the first bytes of a file say it is.
enum class Kind {
    Ours,       // our application id, or an emptied store with its write-ahead log beside it
    Undecided,  // a SQLite database with no application id yet
    Foreign,    // anything else
};

struct Identity {
    Kind kind = Kind::Foreign;
    std::string why;  // for a foreign file
};

/// Reads the header of the regular file at `path` (never a FIFO or device) and says whose it is.
Identity Identify(const std::string& path);
/// True when anything at all, even a dangling link, is at `path`.
bool Occupied(const std::string& path);

}  // namespace kd::store
