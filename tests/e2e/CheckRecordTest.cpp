// The record in the user's cache that the data passed its checks: a headless start on the same
// data and build skips the checks and plays the same game; a changed data file, a damaged record
// or a cache that cannot be written costs only the checks, never the game.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/KeepdashRun.h"
#include "tests/support/Places.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped data and a cache folder of its own, in one scratch folder.
class CheckRecordTest : public ::testing::Test {
protected:
    CheckRecordTest() { fs::copy(KEEPDASH_DATA_DIR, Data(), fs::copy_options::recursive); }

    fs::path Data() const { return folder_.Path() / "data"; }
    fs::path Cache() const { return folder_.Path() / "cache"; }

    // A seeded run far enough to play into the main scene, on a new store of the trace's name,
    // with its trace and report.
    RunResult Run(const std::string& cacheHome, const std::string& trace = "trace.jsonl") {
        fs::remove(folder_.File(trace + ".sqlite3"));
        return RunKeepdashWith(
            Launch({"--data", Data().string(), "--prefs", folder_.File(trace + ".sqlite3"),
                    "--seed", "7", "--frames", "300", "--trace", folder_.File(trace), "--report"},
                   {{"XDG_CACHE_HOME", cacheHome}}));
    }
    RunResult Run() { return Run(Cache().string()); }

    // The record files in the cache.
    std::vector<fs::path> Records() const {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(Cache() / "keepdash", error)) {
            if (entry.path().extension() == ".checked") {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    std::string TraceText(const std::string& trace = "trace.jsonl") const {
        return ReadAll(folder_.File(trace));
    }

    TempFolder folder_{"keepdash-check-record"};
};

ino_t Inode(const fs::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(CheckRecordTest, AStartThatTrustsTheRecordPlaysTheSameGame) {
    ASSERT_EQ(Run(Cache().string(), "cold.jsonl").status, 0);
    ASSERT_EQ(Records().size(), 1u);
    const ino_t written = Inode(Records().front());
    const RunResult warm = Run(Cache().string(), "warm.jsonl");
    ASSERT_EQ(warm.status, 0) << warm.output;
    EXPECT_EQ(TraceText("warm.jsonl"), TraceText("cold.jsonl"));
    EXPECT_EQ(Inode(Records().front()), written) << "a record that matched is not written again";
}

TEST_F(CheckRecordTest, AChangedDataFileIsCheckedAgain) {
    ASSERT_EQ(Run().status, 0);
    ASSERT_EQ(Records().size(), 1u);
    const std::string record = ReadAll(Records().front());
    const fs::path scene = Data() / "scenes" / "Boot.json";
    const std::string shipped = ReadAll(scene);
    WriteAll(scene, "{\"objects\": [}");
    const RunResult broken = Run();
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.output.find("bad data in"), std::string::npos) << broken.output;
    EXPECT_EQ(ReadAll(Records().front()), record) << "a start that stops writes nothing";
    WriteAll(scene, shipped + "\n");  // the same game in other bytes: a new record
    ASSERT_EQ(Run().status, 0);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_NE(ReadAll(Records().front()), record);
}

TEST_F(CheckRecordTest, ADamagedRecordIsMadeAnewNotUsed) {
    ASSERT_EQ(Run(Cache().string(), "cold.jsonl").status, 0);
    ASSERT_EQ(Records().size(), 1u);
    const fs::path file = Records().front();
    const std::string record = ReadAll(file);
    for (const std::string& damaged :
         {std::string(), record.substr(0, record.size() - 1), record + "x",
          std::string(record).replace(9, 1, 1, static_cast<char>(record[9] ^ 0x20))}) {
        WriteAll(file, damaged);
        const RunResult run = Run(Cache().string(), "again.jsonl");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(ReadAll(file), record) << damaged.size() << " bytes";
        EXPECT_EQ(TraceText("again.jsonl"), TraceText("cold.jsonl"));
    }
}

TEST_F(CheckRecordTest, ACacheThatCannotBeWrittenStillStarts) {
    const fs::path notAFolder = folder_.Path() / "file";
    WriteAll(notAFolder, "a file where the cache's folder would be");
    for (int run = 0; run < 2; ++run) {
        const RunResult result = Run((notAFolder / "cache").string());
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_TRUE(result.report.is_object());
    }
}

}  // namespace
}  // namespace kd::test
