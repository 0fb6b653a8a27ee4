#pragma once
// A disk that fails on request, for the preference store's tests: a SQLite file system laid over
// the real one and made the default while the object lives. Each chosen operation on every file
// then fails with the chosen code, as a full disk, a failing drive, a denied permission or a lock
// held elsewhere would make it fail.

#include <sqlite3.h>

#include <memory>

namespace kd::test {

class FaultyDisk {
public:
    /// What SQLite asks of a file.
    enum class Operation { Open, Read, Write, Sync, Lock, MapShared };

    /// From now on `operation` fails with `code` (an SQLite result code such as SQLITE_FULL).
    FaultyDisk(Operation operation, int code);
    /// The real disk is the default again.
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    /// How many times an operation was made to fail.
    int Failures() const;

private:
    struct Layer;
    std::unique_ptr<Layer> layer_;
};

}  // namespace kd::test
