// Progress under a crash: a process killed at any moment of a save or of the level advance leaves
// the store holding the old progress or the new one, never a mix.
//
// The kill points are the store's file operations: a shim over SQLite's default file system
// counts every read, write, sync, lock and truncate, and the child process kills itself with
// SIGKILL at operation N. Children run for N = 0, 1, 2 ... until one gets through unkilled, so
// every point of the save and of the advance is tried once, in order, each child starting from
// what the last one left.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "gamebase/SaveScript.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"
#include "tests/support/TempFolder.h"

namespace kd::test {
namespace {

// ---- the kill switch: a pass-through file system that dies at the N-th operation ----------

long killCountdown = -1;  // operations left before the kill; negative: never

void Tick() {
    if (killCountdown >= 0 && killCountdown-- == 0) {
        raise(SIGKILL);
    }
}

sqlite3_vfs* RealVfs(sqlite3_vfs* shim) {
    return static_cast<sqlite3_vfs*>(shim->pAppData);
}

// Our file record is followed, in the same allocation, by the real file system's.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->real;
}

int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    Tick();
    return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    Tick();
    return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Tick();
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    Tick();
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    Tick();
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    Tick();
    return Real(f)->pMethods->xUnlock(Real(f), level);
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
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    Tick();
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    Tick();
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Tick();
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

const sqlite3_io_methods kShimMethods{
    3,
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
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    const int code = RealVfs(vfs)->xOpen(RealVfs(vfs), name, shim->real, flags, outFlags);
    shim->base.pMethods = shim->real->pMethods != nullptr ? &kShimMethods : nullptr;
    return code;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    Tick();
    return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
    return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name);
}
void DlError(sqlite3_vfs* vfs, int size, char* out) {
    RealVfs(vfs)->xDlError(RealVfs(vfs), size, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return RealVfs(vfs)->xDlSym(RealVfs(vfs), library, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* library) {
    RealVfs(vfs)->xDlClose(RealVfs(vfs), library);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return RealVfs(vfs)->xRandomness(RealVfs(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) {
    return RealVfs(vfs)->xSleep(RealVfs(vfs), microseconds);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
    return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out);
}
int LastError(sqlite3_vfs* vfs, int size, char* out) {
    return RealVfs(vfs)->xGetLastError(RealVfs(vfs), size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
}

sqlite3_vfs MakeKillSwitch() {
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "keepdash-kill-switch";
    vfs.pAppData = real;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = LastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    return vfs;
}

// Made the default file system once, so that every store this process opens goes through it.
bool InstallKillSwitch() {
    static sqlite3_vfs shim = MakeKillSwitch();
    static const bool installed = sqlite3_vfs_register(&shim, 1) == SQLITE_OK;
    return installed;
}

// ---- progress as the store holds it -----------------------------------------------------

constexpr std::array<const char*, 5> kRecordKeys{"weaponValue", "_pricesWValue", "_pricesCValue",
                                                 "money", "partValue"};
constexpr int kLevels = 3;

struct Progress {
    std::array<std::int32_t, 5> record{};
    std::int32_t levelIndex = 0;
    std::int32_t levelValue = 0;

    bool operator==(const Progress&) const = default;

    /// The same five values everywhere, as every save in this test writes them.
    std::int32_t Value() const { return record[0]; }
    /// After a save of `value` in the middle of a level.
    Progress Saved(std::int32_t value) const {
        Progress next = *this;
        next.record.fill(value);
        return next;
    }
    /// After NextGame with `value`: saved, and one level further on.
    Progress Advanced(std::int32_t value) const {
        Progress next = Saved(value);
        next.levelIndex = levelIndex + 1;
        next.levelValue = levelValue < kLevels - 1 ? levelValue + 1 : 0;
        return next;
    }
};

std::string Describe(const Progress& p) {
    std::string text;
    for (std::size_t i = 0; i < kRecordKeys.size(); ++i) {
        text += std::string(kRecordKeys[i]) + "=" + std::to_string(p.record[i]) + " ";
    }
    return text + "LevelIndex=" + std::to_string(p.levelIndex) +
           " LevelValue=" + std::to_string(p.levelValue);
}

// Reads as the next run would, and checks that the store opened sound.
Progress ReadStore(const std::string& path) {
    const PreferenceStore store(path);
    EXPECT_EQ(store.QuarantinedPath(), "");
    Progress p;
    for (std::size_t i = 0; i < kRecordKeys.size(); ++i) {
        p.record[i] = store.GetInt(kRecordKeys[i]);
    }
    p.levelIndex = store.GetInt("LevelIndex");
    p.levelValue = store.GetInt("LevelValue");
    return p;
}

// ---- the child: one scene that saves mid-level, then goes on to the next level --------------

void SetProgress(GameManager& game, SaveScript& record, std::int32_t value) {
    game.money = value;
    game._pricesWValue = value;
    game._pricesCValue = value;
    record.weaponValue = value;  // what the hero and the castle would copy in
    record._partValue = value;
}

// Dies at store operation `killAt` of the save and the advance, or exits with 0 past them all.
[[noreturn]] void SaveAndAdvance(const std::string& path, long killAt) {
    PreferenceStore store(path);
    SaveScript record;
    record.Bind(store);
    record.Load();
    World world;
    world.SetPreferences(&store);
    auto object = std::make_unique<SceneObject>("game");
    auto& game = object->AddComponent<GameManager>();
    game.SaveGame.target = &record;
    for (int level = 0; level < kLevels; ++level) {
        object->CreateChild("level").SetActive(false);
        game.LevelPrefs.emplace_back(&object->Child(object->ChildCount() - 1));
    }
    game.LevelCLimits.assign(kLevels, 1);
    game.LevelWLimit.assign(kLevels, 1);
    // Long price lists: the stored indices grow with every child and need no clamping.
    game.PricesW.assign(4096, 0);
    game.PricesC.assign(4096, 0);
    world.Add(std::move(object));
    world.Step(0.02);  // the first frame loads the progress, which lets Save write
    const std::int32_t value = record.money;

    SetProgress(game, record, value + 1);
    killCountdown = killAt;
    game.Save();  // as a quit in the middle of a level does
    SetProgress(game, record, value + 2);
    game.NextGame();
    _exit(0);
}

TEST(ProgressUnderAKill, IsTheOldOrTheNewAtEveryPointOfASaveAndALevelAdvance) {
    ASSERT_TRUE(InstallKillSwitch());
    SetLogToStderr(false);
    const TempFolder folder("keepdash-kill");
    ASSERT_TRUE(folder.Made());
    const std::string path = folder.File("prefs.sqlite3");

    Progress before = ReadStore(path);
    int keptOld = 0;
    int keptSaved = 0;
    bool gotThrough = false;
    for (long killAt = 0; killAt < 5000 && !gotThrough; ++killAt) {
        const pid_t pid = fork();
        if (pid == 0) {
            SaveAndAdvance(path, killAt);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        gotThrough = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ASSERT_TRUE(gotThrough || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            << "child for kill point " << killAt << " ended with status " << status;

        const Progress after = ReadStore(path);
        const std::int32_t v = before.Value();
        const bool old = after == before;
        const bool saved = after == before.Saved(v + 1);
        const bool advanced = after == before.Advanced(v + 2);
        ASSERT_TRUE(old || saved || advanced)
            << "killed at store operation " << killAt << "\n  before: " << Describe(before)
            << "\n  after:  " << Describe(after);
        ASSERT_TRUE(advanced || !gotThrough) << "an unkilled run ends on the next level";
        keptOld += old ? 1 : 0;
        keptSaved += saved ? 1 : 0;
        before = after;
    }
    EXPECT_TRUE(gotThrough) << "the save and the advance never finished";
    // Both cuts were met: kills before the save's commit and between the two commits.
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(keptSaved, 0);
    SetLogToStderr(true);
}

}  // namespace
}  // namespace kd::test
