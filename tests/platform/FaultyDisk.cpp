#include "tests/platform/FaultyDisk.h"

#include <cstddef>
#include <new>

namespace kd::test {
namespace {

// SQLite's hooks are plain functions: the one disk installed at a time is found here.
struct Fault {
    FaultyDisk::Operation operation = FaultyDisk::Operation::Open;
    int code = SQLITE_OK;
    int failures = 0;
    sqlite3_vfs* real = nullptr;
};
Fault* gFault = nullptr;

// Each open file: SQLite's own, followed in memory by the real file system's.
struct File {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* Of(sqlite3_file* file) {
    return reinterpret_cast<File*>(file);
}

bool Fails(FaultyDisk::Operation operation) {
    if (gFault->operation != operation) {
        return false;
    }
    ++gFault->failures;
    return true;
}

int Close(sqlite3_file* f) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    if (Fails(FaultyDisk::Operation::Read)) {
        return gFault->code;
    }
    return Of(f)->real()->pMethods->xRead(Of(f)->real(), out, amount, offset);
}
int Write(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
    if (Fails(FaultyDisk::Operation::Write)) {
        return gFault->code;
    }
    return Of(f)->real()->pMethods->xWrite(Of(f)->real(), in, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (Fails(FaultyDisk::Operation::Sync)) {
        return gFault->code;
    }
    return Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), size);
}
int Lock(sqlite3_file* f, int level) {
    if (Fails(FaultyDisk::Operation::Lock)) {
        return gFault->code;
    }
    return Of(f)->real()->pMethods->xLock(Of(f)->real(), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Of(f)->real()->pMethods->xSectorSize(Of(f)->real());
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real());
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (Fails(FaultyDisk::Operation::MapShared)) {
        return gFault->code;
    }
    return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Of(f)->real()->pMethods->xShmBarrier(Of(f)->real());
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), deleteFlag);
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

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    file->base.pMethods = nullptr;
    if (Fails(FaultyDisk::Operation::Open)) {
        return gFault->code;
    }
    const int code = gFault->real->xOpen(gFault->real, name, file->real(), flags, outFlags);
    if (file->real()->pMethods != nullptr) {
        file->base.pMethods = &kMethods;
    }
    return code;
}

}  // namespace

struct FaultyDisk::Layer {
    Fault fault;
    sqlite3_vfs vfs{};
};

FaultyDisk::FaultyDisk(Operation operation, int code) : layer_(std::make_unique<Layer>()) {
    sqlite3_initialize();
    layer_->fault = {operation, code, 0, sqlite3_vfs_find(nullptr)};
    sqlite3_vfs& vfs = layer_->vfs;
    sqlite3_vfs& real = *layer_->fault.real;
    vfs = real;  // every other call goes to the real file system as it is
    vfs.iVersion = 1;
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real.szOsFile;
    vfs.zName = "keepdash-faulty-disk";
    vfs.pAppData = nullptr;
    vfs.pNext = nullptr;
    vfs.xOpen = Open;
    vfs.xDelete = [](sqlite3_vfs*, const char* name, int sync) {
        return gFault->real->xDelete(gFault->real, name, sync);
    };
    vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
        return gFault->real->xAccess(gFault->real, name, flags, out);
    };
    vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
        return gFault->real->xFullPathname(gFault->real, name, size, out);
    };
    vfs.xDlOpen = nullptr;
    vfs.xDlError = nullptr;
    vfs.xDlSym = nullptr;
    vfs.xDlClose = nullptr;
    vfs.xRandomness = [](sqlite3_vfs*, int size, char* out) {
        return gFault->real->xRandomness(gFault->real, size, out);
    };
    vfs.xSleep = [](sqlite3_vfs*, int microseconds) {
        return gFault->real->xSleep(gFault->real, microseconds);
    };
    vfs.xCurrentTime = [](sqlite3_vfs*, double* out) {
        return gFault->real->xCurrentTime(gFault->real, out);
    };
    vfs.xGetLastError = [](sqlite3_vfs*, int size, char* out) {
        return gFault->real->xGetLastError(gFault->real, size, out);
    };
    gFault = &layer_->fault;
    sqlite3_vfs_register(&vfs, 1);
}

FaultyDisk::~FaultyDisk() {
    sqlite3_vfs_unregister(&layer_->vfs);
    gFault = nullptr;
}

int FaultyDisk::Failures() const {
    return layer_->fault.failures;
}

}  // namespace kd::test
