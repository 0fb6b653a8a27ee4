/*
 * Puts a layer between SQLite and the real file system that asks a hook before chosen operations.
 * When the hook answers SQLITE_OK the call goes on to the real file system; any other code is
 * returned to SQLite as the operation's result, and the real call is not made. Open gives each
 * file this layer's method table, and through it later calls on the file arrive here. The
 * callbacks find the hook through one global pointer, so one disk can be installed at a time, and
 * connections using it must be closed before it is destroyed.
 */
#include "tests/support/InterposedDisk.h"

namespace kd::test {
namespace {

using Operation = InterposedDisk::Operation;

// SQLite's hooks are plain functions: the one disk installed at a time is found here.
struct Interposed {
    // Must be set, since the callbacks call it unconditionally.
    InterposedDisk::Hook before = nullptr;
    sqlite3_vfs* real = nullptr;
};
Interposed* gDisk = nullptr;

// Each open file: SQLite's own, followed in memory by the real file system's.
struct File {
    // Has to stay the first member: SQLite passes a pointer to it, and Real casts that pointer
    // back to File.
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->real();
}

// The hook is not asked, so a test cannot make a close fail. A real file without methods was never
// opened and needs no closing.
int Close(sqlite3_file* f) {
    sqlite3_file* real = Real(f);
    return real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    const int code = gDisk->before(Operation::Read);
    return code != SQLITE_OK ? code : Real(f)->pMethods->xRead(Real(f), out, amount, offset);
}
int Write(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
    const int code = gDisk->before(Operation::Write);
    return code != SQLITE_OK ? code : Real(f)->pMethods->xWrite(Real(f), in, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    const int code = gDisk->before(Operation::Truncate);
    return code != SQLITE_OK ? code : Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    const int code = gDisk->before(Operation::Sync);
    return code != SQLITE_OK ? code : Real(f)->pMethods->xSync(Real(f), flags);
}
// Passed on without asking the hook, which therefore does not learn of size queries.
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
// A hook that answers SQLITE_BUSY here makes the file look locked by another connection.
int Lock(sqlite3_file* f, int level) {
    const int code = gDisk->before(Operation::Lock);
    return code != SQLITE_OK ? code : Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    const int code = gDisk->before(Operation::Unlock);
    return code != SQLITE_OK ? code : Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
// SQLite maps shared memory for the index of a write-ahead log. Of the four shared-memory calls
// this is the one the hook can refuse.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    const int code = gDisk->before(Operation::MapShared);
    return code != SQLITE_OK ? code
                             : Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

// Version 2: no memory mapping, so that every read passes through Read.
const sqlite3_io_methods kMethods{2,
                                  Close,
                                  Read,
                                  Write,
                                  Truncate,
                                  Sync,
                                  FileSize,
                                  Lock,
                                  Unlock,
                                  CheckReservedLock,
                                  FileControl,
                                  SectorSize,
                                  DeviceCharacteristics,
                                  ShmMap,
                                  ShmLock,
                                  ShmBarrier,
                                  ShmUnmap,
                                  nullptr,
                                  nullptr};

// SQLite calls xClose after a failed open too, if pMethods is set. It is therefore cleared first,
// so that a refusal by the hook leaves nothing to close.
int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    if (const int code = gDisk->before(Operation::Open); code != SQLITE_OK) {
        return code;
    }
    const int code = gDisk->real->xOpen(gDisk->real, name, file->real(), flags, outFlags);
    // Follows the real file's methods rather than the result code: if a failed open still set
    // them, SQLite must come back through Close to release the real file.
    if (file->real()->pMethods != nullptr) {
        file->base.pMethods = &kMethods;
    }
    return code;
}

}  // namespace

// Kept on the heap, because gDisk and SQLite's list of file systems hold the addresses of these
// two members.
struct InterposedDisk::Layer {
    Interposed disk;
    sqlite3_vfs vfs{};
};

InterposedDisk::InterposedDisk(Hook before) : layer_(std::make_unique<Layer>()) {
    sqlite3_initialize();
    // The default file system must be looked up before this layer is registered as the default, or
    // the layer would find itself and call itself without end.
    layer_->disk = {before, sqlite3_vfs_find(nullptr)};
    sqlite3_vfs& vfs = layer_->vfs;
    sqlite3_vfs& real = *layer_->disk.real;
    vfs = real;  // every other call goes to the real file system as it is
    // Version 1 keeps SQLite from using the later fields, which were copied from the real file
    // system and would bypass this layer.
    vfs.iVersion = 1;
    // SQLite allocates this many bytes for each open file: room for File and, right behind it, the
    // real file system's own structure, where File::real looks for it.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real.szOsFile;
    vfs.zName = "keepdash-interposed-disk";
    vfs.pAppData = nullptr;
    vfs.pNext = nullptr;
    vfs.xOpen = Open;
    // This and the callbacks below pass on the real vfs, not the one they receive, because the
    // real functions may rely on their own structure's pAppData, which is null in the copy.
    vfs.xDelete = [](sqlite3_vfs*, const char* name, int sync) {
        const int code = gDisk->before(Operation::Delete);
        return code != SQLITE_OK ? code : gDisk->real->xDelete(gDisk->real, name, sync);
    };
    vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
        return gDisk->real->xAccess(gDisk->real, name, flags, out);
    };
    vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
        return gDisk->real->xFullPathname(gDisk->real, name, size, out);
    };
    // Extension loading is not offered through this layer, so connections on it must not load
    // extensions.
    vfs.xDlOpen = nullptr;
    vfs.xDlError = nullptr;
    vfs.xDlSym = nullptr;
    vfs.xDlClose = nullptr;
    vfs.xRandomness = [](sqlite3_vfs*, int size, char* out) {
        return gDisk->real->xRandomness(gDisk->real, size, out);
    };
    vfs.xSleep = [](sqlite3_vfs*, int microseconds) {
        return gDisk->real->xSleep(gDisk->real, microseconds);
    };
    vfs.xCurrentTime = [](sqlite3_vfs*, double* out) {
        return gDisk->real->xCurrentTime(gDisk->real, out);
    };
    vfs.xGetLastError = [](sqlite3_vfs*, int size, char* out) {
        return gDisk->real->xGetLastError(gDisk->real, size, out);
    };
    // Set before registering, because from then on an open can reach the callbacks. The 1 makes
    // this the default, so code that names no file system uses it unchanged.
    gDisk = &layer_->disk;
    sqlite3_vfs_register(&vfs, 1);
}

// Unregisters first, so that no new open arrives once gDisk is null. The file system that was the
// default before moves back to the head of SQLite's list.
InterposedDisk::~InterposedDisk() {
    sqlite3_vfs_unregister(&layer_->vfs);
    gDisk = nullptr;
}

}  // namespace kd::test
