#pragma once
// A SQLite file system laid over the real one and made the default while the object lives, for
// the store's tests: before each operation SQLite asks of a file or of the disk, a hook decides
// whether it goes through to the real file system or fails, as a full disk, a failing drive, a
// denied permission or a lock held elsewhere would make it fail (or acts there, as a kill).

#include <sqlite3.h>

#include <memory>

namespace kd::test {

class InterposedDisk {
public:
    /// What SQLite asks of a file, or of the disk (Delete).
    enum class Operation { Open, Read, Write, Truncate, Sync, Lock, Unlock, MapShared, Delete };
    /// Runs before each operation: SQLITE_OK lets it through, any other code is its result.
    using Hook = int (*)(Operation);

    /// From now on every store opened goes through `before`; one disk at a time. No memory
    /// mapping: every read passes through the hook.
    explicit InterposedDisk(Hook before);
    /// The real disk is the default again; files still open through this one are left undefined.
    ~InterposedDisk();
    InterposedDisk(const InterposedDisk&) = delete;
    InterposedDisk& operator=(const InterposedDisk&) = delete;

private:
    struct Layer;
    std::unique_ptr<Layer> layer_;
};

}  // namespace kd::test
