#include "platform/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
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
#include "tests/platform/ScopedEnvironment.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// Runs `child` in a forked process and returns its wait status. The child never returns into the
// test framework: it leaves with _exit, or dies.
int RunInChild(const std::function<int()>& child) {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(child());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool ExitedCleanly(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(std::size_t count) {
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
    PreferenceGroup group(store);
    store.SetInt("money", 500);
    for (int i = 0; i < 1000; ++i) {
        store.SetInt("key-" + std::to_string(i), i);
    }
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "keepdash-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "prefs.sqlite3").string();
        SetLogToStderr(false);
        SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    void TearDown() override {
        SetLogSink(nullptr);
        SetLogToStderr(true);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::string path_;
    std::vector<std::string> log_;
};

TEST_F(PreferenceStoreTest, ValuesWrittenByOneProcessAreReadByTheNext) {
    const std::string path = (dir_ / "new folder" / "prefs.sqlite3").string();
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
        store.SetInt("rewritten", 99);
        for (const auto& [key, value] : values) {
            store.SetInt(key, value);
        }
        return store.QuarantinedPath().empty() ? 0 : 1;
    });
    ASSERT_TRUE(ExitedCleanly(status));

    const PreferenceStore store(path);
    for (const auto& [key, value] : values) {
        EXPECT_EQ(store.GetInt(key), value) << key;
    }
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
    for (const auto& [name, writes] : cutShort) {
        SCOPED_TRACE(name);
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
        {"random bytes", [](const std::string& path) { WriteAll(path, RandomBytes(8192)); }},
        {"truncated database",
         [](const std::string& path) {
             WriteRealStore(path);
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
        {"corrupt page",
         [](const std::string& path) {
             WriteRealStore(path);
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(4096);
             file << RandomBytes(4096);
         }},
        {"zero-length file", [](const std::string& path) { WriteAll(path, ""); }},
        {"folder in its place",
         [](const std::string& path) {
             fs::create_directory(path);
             WriteAll(fs::path(path) / "note.txt", "not a store");
         }},
        {"another program's database",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores (name TEXT); INSERT INTO scores VALUES ('x')",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        // SQLite itself would delete the log beside an empty database.
        {"zero-length file beside a live log",
         [](const std::string& path) {
             RunInChild([&] {
                 PreferenceStore store(path);
                 store.SetInt("money", 500);
                 raise(SIGKILL);
                 return 1;
             });
             fs::resize_file(path, 0);
         }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        fs::create_directory(dir_ / name);
        const std::string path = (dir_ / name / "prefs.sqlite3").string();
        damage(path);
        const std::string evidence = Snapshot(path);
        const std::string log = ReadAll(path + "-wal");
        log_.clear();
        {
            PreferenceStore store(path);
            const std::string& moved = store.QuarantinedPath();
            ASSERT_EQ(moved.rfind(path + ".damaged-", 0), 0u) << moved;
            EXPECT_EQ(Snapshot(moved), evidence);
            EXPECT_EQ(ReadAll(moved + "-wal"), log);
            ASSERT_EQ(log_.size(), 1u);
            EXPECT_NE(log_[0].find(moved), std::string::npos) << log_[0];
            EXPECT_FALSE(store.HasKey("money"));
            store.SetInt("money", 3);
        }
        const PreferenceStore reopened(path);
        EXPECT_EQ(reopened.QuarantinedPath(), "");
        EXPECT_EQ(reopened.GetInt("money"), 3);
    }
}

TEST_F(PreferenceStoreTest, EachDamagedFileKeepsItsOwnEvidence) {
    std::vector<std::string> moved;
    for (const char* bytes : {"first damage", "second damage"}) {
        WriteAll(path_, bytes);
        moved.push_back(PreferenceStore(path_).QuarantinedPath());
    }
    ASSERT_NE(moved[0], moved[1]);
    EXPECT_EQ(ReadAll(moved[0]), "first damage");
    EXPECT_EQ(ReadAll(moved[1]), "second damage");
}

TEST_F(PreferenceStoreTest, AnUnusablePlaceGivesAWorkingStoreInMemory) {
    WriteAll(dir_ / "file", "in the way");
    const std::string path = (dir_ / "file" / "prefs.sqlite3").string();
    PreferenceStore store(path);
    store.SetInt("money", 9);
    EXPECT_EQ(store.GetInt("money"), 9);
    EXPECT_EQ(store.QuarantinedPath(), "");
    EXPECT_EQ(ReadAll(dir_ / "file"), "in the way");
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_[0].find("memory"), std::string::npos) << log_[0];
}

TEST(PreferenceStoreDefaultPathTest, FollowsTheEnvironment) {
    struct Case {
        std::optional<std::string> chosen, dataHome, home;
        std::string expected;
    };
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
