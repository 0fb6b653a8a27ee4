#pragma once
// A disk that fails on request, for the preference store's tests: while the object lives, each
// chosen operation on every file fails with the chosen code.

#include "tests/support/InterposedDisk.h"

namespace kd::test {

class FaultyDisk {
public:
    using Operation = InterposedDisk::Operation;

    /// From now on `operation` fails with `code` (an SQLite result code such as SQLITE_FULL).
    FaultyDisk(Operation operation, int code);
    /// The real disk is the default again.
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    /// How many times an operation was made to fail.
    int Failures() const { return failures_; }

private:
    Operation operation_;
    int code_;
    int failures_ = 0;
    InterposedDisk disk_;
};

}  // namespace kd::test
