// Progress under a crash: a process killed at any moment of a save or of the level advance leaves
// the store holding the old progress or the new one, never a mix.
//
// The kill points are the store's file operations: a disk laid over SQLite's default file system
// counts every read, write, truncate, sync, lock, unlock and delete, and the child process kills
// itself with SIGKILL at operation N. Children run for N = 0, 1, 2 ... until one gets through
// unkilled, so every point of the save and of the advance is tried once, in order, each child
// starting from what the last one left.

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
#include "tests/support/InterposedDisk.h"
#include "tests/support/TempFolder.h"

namespace kd::test {
namespace {

// ---- the kill switch: a pass-through file system that dies at the N-th operation ----------

long killCountdown = -1;  // operations left before the kill; negative: never

int Tick(InterposedDisk::Operation operation) {
    using Operation = InterposedDisk::Operation;
    const bool counted = operation != Operation::Open && operation != Operation::MapShared;
    if (counted && killCountdown >= 0 && killCountdown-- == 0) {
        raise(SIGKILL);
    }
    return SQLITE_OK;
}

// Made the default file system once, so that every store this process opens goes through it.
void InstallKillSwitch() {
    static const InterposedDisk killSwitch(Tick);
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
    InstallKillSwitch();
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
