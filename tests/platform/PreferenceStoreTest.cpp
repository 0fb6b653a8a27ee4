#include "platform/store/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "tests/platform/FaultyDisk.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/Places.h"
#include "tests/support/TempFolder.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// Runs `child` in a forked process and returns its wait status. The child never returns into the
// test framework: it leaves with _exit, or dies.
int RunInChild(const std::function<int()>& child) {
    const pid_t pid = fork();
    if (pid == 0) {
        // A plain exit would run the exit handlers and flush the buffered output copied from the
        // parent, so test output could appear twice.
        _exit(child());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool ExitedCleanly(int status) {
    // WEXITSTATUS has a meaning only for a process that exited, so WIFEXITED is asked first; a
    // child killed by a signal gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using test::Listing;
using test::MakeForeignDatabase;
using test::ReadAll;
using test::WriteAll;

std::string RandomBytes(std::size_t count) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(rng() & 0xffu);
    }
    return bytes;
}

// What a file or folder holds, to show that evidence was kept unchanged.
std::string Snapshot(const fs::path& path) {
    if (!fs::is_directory(path)) {
        return ReadAll(path);
    }
    std::string listing = "folder:";
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        listing += entry.path().filename().string() + "=" + ReadAll(entry.path()) + ";";
    }
    return listing;
}

// A sound store of several pages, closed.
void WriteRealStore(const std::string& path) {
    PreferenceStore store(path);
    // Makes one commit of the 1001 writes. Declared after the store, the group is destroyed before
    // it and so ends while the store is still open.
    PreferenceGroup group(store);
    store.SetInt("money", 500);
    for (int i = 0; i < 1000; ++i) {
        store.SetInt("key-" + std::to_string(i), i);
    }
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Made());
        dir_ = folder_.Path();
        path_ = (dir_ / "prefs.sqlite3").string();
        SetLogToStderr(false);
        SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override {
        SetLogSink(nullptr);
        SetLogToStderr(true);
    }

    test::TempFolder folder_{"keepdash-prefs"};
    fs::path dir_;
    std::string path_;
    std::vector<std::string> log_;
};

TEST_F(PreferenceStoreTest, ValuesWrittenByOneProcessAreReadByTheNext) {
    // The folder does not exist yet, so the store has to create it.
    const std::string path = (dir_ / "new folder" / "prefs.sqlite3").string();
    // Covers both ends of the 32-bit range. The last key holds a quote and a piece of SQL, and
    // comes back unchanged only if keys reach the database as data and not as part of a statement.
    const std::array<std::pair<std::string, std::int32_t>, 6> values{{
        {"money", 1234},
        {"negative", -17},
        {"lowest", std::numeric_limits<std::int32_t>::min()},
        {"highest", std::numeric_limits<std::int32_t>::max()},
        {"rewritten", 5},
        {"it's'); DROP TABLE prefs; --", 42},
    }};
    const int status = RunInChild([&] {
        PreferenceStore store(path);
        // Written before the loop, so that 5 has to replace 99 and not merely be added.
        store.SetInt("rewritten", 99);
        for (const auto& [key, value] : values) {
            store.SetInt(key, value);
        }
        // The store is destroyed when this lambda returns, before RunInChild calls _exit, so this
        // child closes its store in the ordinary way.
        return store.QuarantinedPath().empty() ? 0 : 1;
    });
    ASSERT_TRUE(ExitedCleanly(status));

    const PreferenceStore store(path);
    for (const auto& [key, value] : values) {
        EXPECT_EQ(store.GetInt(key), value) << key;
    }
    // GetInt gives 0 for a missing key, the same as for a stored 0; HasKey tells the two apart.
    EXPECT_FALSE(store.HasKey("never written"));
    EXPECT_EQ(store.GetInt("never written"), 0);
    EXPECT_TRUE(log_.empty());
}

TEST_F(PreferenceStoreTest, AGroupCutShortByAKillLeavesNoneOfItsWrites) {
    const auto writeGroupKeys = [](PreferenceStore& store) {
        store.SetInt("shared", 20);
        store.SetInt("group-1", 1);
        store.SetInt("group-2", 2);
    };
    const std::vector<std::pair<std::string, std::function<void(PreferenceStore&)>>> cutShort{
        {"one group",
         [&](PreferenceStore& store) {
             store.BeginGroup();
             writeGroupKeys(store);
         }},
        {"inner group ended",
         [&](PreferenceStore& store) {
             store.BeginGroup();
             {
                 PreferenceGroup inner(store);
                 writeGroupKeys(store);
             }
             store.SetInt("group-3", 3);
         }},
    };
    for (const auto& [name, cutWrites] : cutShort) {
        SCOPED_TRACE(name);
        // A reference of its own: clang 14 lets no lambda capture a structured binding.
        const auto& writes = cutWrites;
        const std::string path = (dir_ / (name + ".sqlite3")).string();
        const int status = RunInChild([&] {
            PreferenceStore store(path);
            store.SetInt("committed", 7);
            store.SetInt("shared", 10);
            writes(store);
            // Dies here, running neither EndGroup nor any destructor.
            raise(SIGKILL);
            return 1;
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const PreferenceStore store(path);
        EXPECT_EQ(store.QuarantinedPath(), "");
        EXPECT_EQ(store.GetInt("committed"), 7);
        EXPECT_EQ(store.GetInt("shared"), 10);
        for (const char* key : {"group-1", "group-2", "group-3"}) {
            EXPECT_FALSE(store.HasKey(key)) << key;
        }
    }
}

TEST_F(PreferenceStoreTest, AGroupReachesTheFileAllAtOnceAtItsEnd) {
    PreferenceStore writer(path_);
    // A second store on the same file sees what another process would see. Inside the group the
    // writer already reads its own "b" while the reader finds no "a"; both keys appear to the
    // reader once the group ends.
    const PreferenceStore reader(path_);
    {
        PreferenceGroup group(writer);
        writer.SetInt("a", 1);
        writer.SetInt("b", 2);
        EXPECT_EQ(writer.GetInt("b"), 2);
        EXPECT_FALSE(reader.HasKey("a"));
    }
    EXPECT_EQ(reader.GetInt("a"), 1);
    EXPECT_EQ(reader.GetInt("b"), 2);
}

TEST_F(PreferenceStoreTest, ADamagedFileIsKeptAsEvidenceAndReplacedByAnEmptyStore) {
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> damages{
        {"truncated database",
         [](const std::string& path) {
             WriteRealStore(path);
             // The first half keeps the file header, which is what still marks the file as one of
             // the game's stores; without it the file would be refused instead of moved aside.
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
        {"corrupt page",
         [](const std::string& path) {
             WriteRealStore(path);
             // Opening for both reading and writing keeps the contents, where writing alone would
             // empty the file. The first 4096 bytes, with the header, stay whole and the next 4096
             // become noise.
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(4096);
             file << RandomBytes(4096);
         }},
        // SQLite itself would delete the log beside an empty database.
        {"zero-length file beside a live log",
         [](const std::string& path) {
             // The kill is what leaves the log on disk: when the last connection closes normally,
             // SQLite copies the log into the database and deletes it.
             RunInChild([&] {
                 PreferenceStore store(path);
                 store.SetInt("money", 500);
                 raise(SIGKILL);
                 return 1;
             });
             // The log beside it makes this a damaged store. An empty file on its own is refused
             // and left alone, as a later test checks.
             fs::resize_file(path, 0);
         }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        fs::create_directory(dir_ / name);
        const std::string path = (dir_ / name / "prefs.sqlite3").string();
        damage(path);
        const std::string evidence = Snapshot(path);
        // SQLite's write-ahead log can hold committed changes that are not yet in the main file,
        // so the evidence is complete only if the log moves along with it. Both are read before
        // the store is opened, since opening moves them.
        const std::string log = ReadAll(path + "-wal");
        log_.clear();
        {
            PreferenceStore store(path);
            const std::string& moved = store.QuarantinedPath();
            // rfind with position 0 can match only at the very start, so this checks that the new
            // name begins with the full old path and the file stayed in its folder.
            ASSERT_EQ(moved.rfind(path + ".damaged-", 0), 0u) << moved;
            EXPECT_EQ(Snapshot(moved), evidence);
            EXPECT_EQ(ReadAll(moved + "-wal"), log);
            ASSERT_EQ(log_.size(), 1u);
            EXPECT_NE(log_[0].find(moved), std::string::npos) << log_[0];
            EXPECT_FALSE(store.HasKey("money"));
            store.SetInt("money", 3);
        }
        // Reading the 3 back through a new store shows that the replacement is a real file and not
        // a store in memory.
        const PreferenceStore reopened(path);
        EXPECT_EQ(reopened.QuarantinedPath(), "");
        EXPECT_EQ(reopened.GetInt("money"), 3);
    }
}

// A full disk, a failing drive, a denied permission or a lock held elsewhere says nothing about the
// file: a sound store met by one is never moved aside, and holds its values once the fault is gone.
TEST_F(PreferenceStoreTest, AFaultOfTheDiskNeverMakesAStoreDamaged) {
    using Operation = test::FaultyDisk::Operation;
    const std::vector<std::pair<Operation, int>> faults{
        {Operation::Read, SQLITE_IOERR_READ}, {Operation::Read, SQLITE_FULL},
        {Operation::Read, SQLITE_AUTH},       {Operation::Open, SQLITE_PERM},
        {Operation::Open, SQLITE_IOERR},      {Operation::Lock, SQLITE_BUSY},
        {Operation::Lock, SQLITE_IOERR_LOCK}, {Operation::MapShared, SQLITE_IOERR_SHMMAP},
        {Operation::MapShared, SQLITE_FULL},
    };
    for (const auto& [operation, code] : faults) {
        SCOPED_TRACE(std::to_string(static_cast<int>(operation)) + " fails with " +
                     sqlite3_errstr(code));
        const fs::path folder = dir_ / ("fault-" + std::to_string(log_.size()));
        fs::create_directory(folder);
        const std::string path = (folder / "prefs.sqlite3").string();
        WriteRealStore(path);
        const std::string before = ReadAll(path);
        {
            const test::FaultyDisk disk(operation, code);
            const PreferenceStore store(path);
            EXPECT_EQ(store.QuarantinedPath(), "");
            EXPECT_GT(disk.Failures(), 0);
        }
        EXPECT_TRUE(ReadAll(path) == before) << "the store changed";
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().string().find(".damaged-"), std::string::npos);
        }
        const PreferenceStore store(path);
        EXPECT_EQ(store.GetInt("money"), 500);
        log_.emplace_back();  // a folder of its own for each fault
    }
}

TEST_F(PreferenceStoreTest, EachDamagedFileKeepsItsOwnEvidence) {
    std::vector<std::string> moved;
    std::vector<std::string> evidence;
    for (int damage = 0; damage < 2; ++damage) {
        WriteRealStore(path_);
        // The second round cuts off 4096 bytes more than the first, so the two pieces of evidence
        // differ and one overwriting the other would show.
        fs::resize_file(path_, fs::file_size(path_) / 2 - static_cast<unsigned>(damage) * 4096);
        evidence.push_back(ReadAll(path_));
        // The temporary store is closed at the end of this statement, leaving a fresh store at the
        // path for the next round to fill.
        moved.push_back(PreferenceStore(path_).QuarantinedPath());
    }
    ASSERT_NE(moved[0], moved[1]);
    EXPECT_EQ(ReadAll(moved[0]), evidence[0]);
    EXPECT_EQ(ReadAll(moved[1]), evidence[1]);
}

// Only the game's own store is ever written, moved or replaced: anything else named as the
// store (by mistake, or an unset variable in a script) is refused with a reason that names it,
// and the place is left exactly as it was.
TEST_F(PreferenceStoreTest, AnythingButOneOfOurStoresIsRefusedAndLeftUntouched) {
    // Each entry puts one thing at the given path. The databases differ from a real store by one
    // mark at a time: no application id, a different id, a matching table name without the id, or
    // the right id with another version.
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> things{
        {"folder",
         [](const std::string& path) {
             fs::create_directory(path);
             WriteAll(fs::path(path) / "prefs.sqlite3", "a player's store inside");
         }},
        {"fifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        // A link to a device: were it moved, only the link in the scratch folder would move.
        {"device", [](const std::string& path) { fs::create_symlink("/dev/null", path); }},
        {"text file", [](const std::string& path) { WriteAll(path, "notes\nmore notes\n"); }},
        {"random bytes", [](const std::string& path) { WriteAll(path, RandomBytes(8192)); }},
        {"empty file", [](const std::string& path) { WriteAll(path, ""); }},
        {"another program's database",
         [](const std::string& path) {
             MakeForeignDatabase(path,
                                 "CREATE TABLE scores (name TEXT); INSERT INTO scores "
                                 "VALUES ('x')");
         }},
        {"another program's database with its own id",
         [](const std::string& path) {
             MakeForeignDatabase(path, "PRAGMA application_id = 7; CREATE TABLE t (x)");
         }},
        {"another program's table named prefs",
         [](const std::string& path) {
             MakeForeignDatabase(path,
                                 "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER);"
                                 "INSERT INTO prefs VALUES ('money', 5)");
         }},
        {"a store of another version",
         [](const std::string& path) {
             WriteRealStore(path);
             // Run on a finished store, this changes the version and nothing else, so the version
             // alone must be enough for a refusal.
             MakeForeignDatabase(path, "PRAGMA user_version = 2");
         }},
    };
    for (const auto& [name, make] : things) {
        SCOPED_TRACE(name);
        const fs::path folder = dir_ / name;
        fs::create_directory(folder);
        const std::string path = (folder / "prefs.sqlite3.db").string();
        make(path);
        const std::string before = Listing(folder);
        log_.clear();
        {
            PreferenceStore store(path);
            // A refusal differs from the other outcomes: Problem gives the reason, nothing is
            // moved aside, and ReadOnly stays false because the values are not taken from the
            // file.
            EXPECT_NE(store.Problem().find(path), std::string::npos) << store.Problem();
            EXPECT_NE(store.Problem().find("left untouched"), std::string::npos) << store.Problem();
            EXPECT_EQ(store.QuarantinedPath(), "");
            EXPECT_FALSE(store.ReadOnly());
            store.SetInt("money", 9);
            EXPECT_EQ(store.GetInt("money"), 9) << "a working store in memory";
            // Counted after the write, so the refusal is logged once and working in memory adds no
            // further lines.
            ASSERT_EQ(log_.size(), 1u);
        }
        // Taken after the store is destroyed, so closing it must not touch the place either.
        // Comparing inside EXPECT_TRUE keeps a failure from printing both listings with their raw
        // bytes.
        EXPECT_TRUE(Listing(folder) == before) << "the place changed";
    }
}

// Run as root, the test's second process reads as nobody, for whom the folder is read-only.
bool BecomeUnprivileged() {
    constexpr uid_t kNobody = 65534;
    // Root may write whatever the permission bits say, so the locks would have no effect on it.
    // The group has to change first, because after setuid the process no longer has the right to
    // change it.
    return geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0);
}

// A store that can be read but not written (a read-only folder, a read-only file) gives its
// values, with a warning, instead of being judged damaged; this run's changes stay in memory
// and nothing beside the file is made.
TEST_F(PreferenceStoreTest, AStoreThatCannotBeWrittenIsUsedReadOnly) {
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> locks{
        {"read-only folder",
         [](const fs::path& folder) {
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
         }},
        {"read-only file",
         [](const fs::path& folder) {
             // Here the folder is open to all and just the file is locked, so files beside the
             // store could be made and the listing would show them.
             fs::permissions(folder, fs::perms::all);
             fs::permissions(folder / "prefs.sqlite3", fs::perms::owner_read |
                                                           fs::perms::group_read |
                                                           fs::perms::others_read);
         }},
    };
    // mkdtemp makes a folder only its owner can enter; the unprivileged child needs the execute
    // bit to reach the paths below it.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (const auto& [name, lock] : locks) {
        SCOPED_TRACE(name);
        const fs::path folder = dir_ / name;
        fs::create_directory(folder);
        const std::string path = (folder / "prefs.sqlite3").string();
        WriteRealStore(path);
        lock(folder);
        const std::string before = Listing(folder);
        // Giving up root cannot be undone, so it happens in a child. The codes 10, 11 and 12 tell
        // which step failed: changing user, reading the values, or the change in memory with its
        // warning.
        const int status = RunInChild([&] {
            if (!BecomeUnprivileged()) {
                return 10;
            }
            PreferenceStore store(path);
            if (!store.ReadOnly() || !store.Problem().empty() || store.GetInt("money") != 500 ||
                store.GetInt("key-999") != 999) {
                return 11;
            }
            store.SetInt("money", 7);
            const bool warned = !log_.empty() && log_[0].find("not written") != std::string::npos;
            return store.GetInt("money") == 7 && warned ? 0 : 12;
        });
        EXPECT_TRUE(ExitedCleanly(status)) << WEXITSTATUS(status);
        EXPECT_TRUE(Listing(folder) == before) << "the place changed";
        // Without write permission on the folder, an ordinary user's TearDown could not delete
        // what is inside.
        fs::permissions(folder, fs::perms::all);
    }
}

// A store made or edited by hand may hold what the game never writes: each such value is read
// as the nearest 32-bit whole number, or 0, with a log line naming the key.
TEST_F(PreferenceStoreTest, HandMadeValuesAreBroughtIntoRangeWithALogLine) {
    struct Case {
        const char* key;
        const char* stored;  // SQL
        std::int32_t read;
    };
    // The large values are 2^33 and its negative, whose low 32 bits are all zero: cutting them to
    // 32 bits would give 0, so the limits show real clamping. Likewise 41.6 must give 42, where
    // dropping the fraction would give 41.
    const std::array<Case, 7> cases{{
        {"text", "'lots'", 0},
        {"null", "NULL", 0},
        {"above", "8589934592", std::numeric_limits<std::int32_t>::max()},
        {"below", "-8589934592", std::numeric_limits<std::int32_t>::min()},
        {"fraction", "41.6", 42},
        {"blob", "x'0102'", 0},
        {"fine", "-12", -12},
    }};
    {
        // The table a hand-made store might have: the right header, none of the checks.
        std::string sql =
            "PRAGMA application_id = 1262768210; PRAGMA user_version = 1;"
            "CREATE TABLE prefs (key TEXT PRIMARY KEY, value);";
        // The value column has no declared type, so SQLite keeps each literal's own type. The
        // literals carry their own quotes where they need them and are put in as they stand.
        for (const Case& c : cases) {
            sql += "INSERT INTO prefs VALUES ('" + std::string(c.key) + "', " + c.stored + ");";
        }
        MakeForeignDatabase(path_, sql.c_str());
    }
    const PreferenceStore store(path_);
    ASSERT_EQ(store.Problem(), "");
    for (const Case& c : cases) {
        // Cleared before each read, so the line looked for below must come from reading this key
        // and not from opening the store or from an earlier key.
        log_.clear();
        EXPECT_EQ(store.GetInt(c.key), c.read) << c.key;
        const bool logged = !log_.empty() && log_[0].find(c.key) != std::string::npos;
        EXPECT_EQ(logged, std::string_view(c.key) != "fine") << c.key;
    }
}

// Copies of the game started at the same moment on a store that does not exist yet: each finds
// either nothing or a whole store, none moves another's aside or falls back to memory, and
// every copy's write is kept.
TEST_F(PreferenceStoreTest, CopiesStartedTogetherShareTheStoreTheyCreate) {
    // The outcome depends on how the copies happen to interleave, so the start is repeated with a
    // new folder each round.
    constexpr int kRounds = 20;
    constexpr int kCopies = 4;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // The folder is not created here, so the copies also compete to make it.
        const fs::path folder = dir_ / ("round-" + std::to_string(round));
        const std::string path = (folder / "prefs.sqlite3").string();
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> copies;
        for (int copy = 0; copy < kCopies; ++copy) {
            const pid_t pid = fork();
            if (pid == 0) {
                // A read on a pipe ends only when all write ends are closed, this process's copy
                // included; left open, the child would wait for itself for ever.
                close(start[1]);
                char ignored = 0;
                (void)!read(start[0], &ignored, 1);  // all leave together when the pipe closes
                PreferenceStore store(path);
                store.SetInt("copy-" + std::to_string(copy), copy + 1);
                // Leaves without destroying the store, so the value must already be in the file
                // when SetInt returns.
                _exit(store.Problem().empty() && store.QuarantinedPath().empty() ? 0 : 1);
            }
            copies.push_back(pid);
        }
        close(start[0]);
        close(start[1]);
        for (const pid_t pid : copies) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(ExitedCleanly(status));
        }
        const PreferenceStore store(path);
        for (int copy = 0; copy < kCopies; ++copy) {
            EXPECT_EQ(store.GetInt("copy-" + std::to_string(copy)), copy + 1) << copy;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            EXPECT_TRUE(file.starts_with("prefs.sqlite3")) << file;
            EXPECT_EQ(file.find(".damaged-"), std::string::npos) << file;
            EXPECT_EQ(file.find(".new-"), std::string::npos) << file;
        }
    }
}

// A kill while a store was being made leaves its draft beside it: the next open removes the
// drafts of processes that are gone, and nothing another process or another store could own.
TEST_F(PreferenceStoreTest, DraftsOfACreationCutShortAreRemovedAtTheNextOpen) {
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(gone, &status, 0);
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(getppid());  // runs; ours names the new store's draft
    const std::vector<std::string> stale{
        "prefs.sqlite3.new-" + dead + "-1",
        "prefs.sqlite3.new-" + dead + "-1-wal",
        "prefs.sqlite3.new-" + dead + "-1-shm",
        "prefs.sqlite3.new-" + dead + "-12-journal",
    };
    const std::vector<std::string> kept{
        "prefs.sqlite3.new-" + alive + "-1",      // its maker still runs
        "prefs.sqlite3.new-" + dead + "-1.txt",   // not a name we make
        "prefs.sqlite3.new-" + dead + "-1-wal2",  // nor this
        "prefs.sqlite3.new-0" + dead + "-1",      // nor a number written so
        "prefs.sqlite3.new-" + dead,              // nor a draft without its count
        "prefs.sqlite3.new--1-1",                 // nor a pid below one
        "other.sqlite3.new-" + dead + "-1",       // another store's draft
        "prefs.sqlite3.damaged-2024-01-01_00-00-00",
    };
    for (const std::string& name : stale) {
        WriteAll(dir_ / name, "draft");
    }
    for (const std::string& name : kept) {
        WriteAll(dir_ / name, "someone's");
    }
    fs::create_directory(dir_ / ("prefs.sqlite3.new-" + dead + "-2"));  // a folder is not ours
    fs::create_symlink(dir_ / kept[0], dir_ / ("prefs.sqlite3.new-" + dead + "-3"));

    WriteRealStore(path_);
    for (const std::string& name : stale) {
        EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_EQ(ReadAll(dir_ / name), "someone's") << name;
    }
    EXPECT_TRUE(fs::is_directory(dir_ / ("prefs.sqlite3.new-" + dead + "-2")));
    EXPECT_TRUE(fs::is_symlink(dir_ / ("prefs.sqlite3.new-" + dead + "-3")));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("removed 4 file(s)"), std::string::npos) << log_[0];
    EXPECT_EQ(PreferenceStore(path_).GetInt("money"), 500);
}

// One running copy at a time writes a store: the second to claim it is told, and may claim it
// once the first has let it go.
TEST_F(PreferenceStoreTest, OnlyOneHolderAtATimeClaimsAStore) {
    {
        PreferenceStore first(path_);
        ASSERT_TRUE(first.Claim());
        EXPECT_TRUE(first.Claim());
        PreferenceStore second(path_);
        EXPECT_FALSE(second.Claim());
        EXPECT_NE(second.Problem().find("another copy of the game is using it"), std::string::npos)
            << second.Problem();
        EXPECT_TRUE(first.Problem().empty());
    }
    PreferenceStore later(path_);
    EXPECT_TRUE(later.Claim());
    EXPECT_TRUE(PreferenceStore("").Claim());
}

TEST_F(PreferenceStoreTest, AnUnusablePlaceGivesAWorkingStoreInMemory) {
    // A plain file stands where the path needs a folder, which stops even root, unlike a
    // permission bit.
    WriteAll(dir_ / "file", "in the way");
    const std::string path = (dir_ / "file" / "prefs.sqlite3").string();
    PreferenceStore store(path);
    store.SetInt("money", 9);
    EXPECT_EQ(store.GetInt("money"), 9);
    EXPECT_EQ(store.QuarantinedPath(), "");
    EXPECT_EQ(ReadAll(dir_ / "file"), "in the way");
    EXPECT_NE(store.Problem().find(path), std::string::npos) << store.Problem();
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_[0].find("memory"), std::string::npos) << log_[0];
}

TEST(PreferenceStoreDefaultPathTest, FollowsTheEnvironment) {
    struct Case {
        std::optional<std::string> chosen, dataHome, home;
        std::string expected;
    };
    // Shows the order: KEEPDASH_PREFS is taken as it stands, then XDG_DATA_HOME, then HOME with
    // .local/share. An empty variable counts as unset, and a relative XDG_DATA_HOME is passed
    // over.
    const std::array<Case, 4> cases{{
        {"/chosen/prefs.db", "/data", "/home/u", "/chosen/prefs.db"},
        {std::nullopt, "/data", "/home/u", "/data/keepdash/prefs.sqlite3"},
        {"", "", "/home/u", "/home/u/.local/share/keepdash/prefs.sqlite3"},
        {std::nullopt, "relative", "/home/u", "/home/u/.local/share/keepdash/prefs.sqlite3"},
    }};
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        environment.Set("KEEPDASH_PREFS", c.chosen);
        environment.Set("XDG_DATA_HOME", c.dataHome);
        environment.Set("HOME", c.home);
        EXPECT_EQ(PreferenceStore::DefaultPath(), c.expected);
    }
}

}  // namespace
}  // namespace kd
