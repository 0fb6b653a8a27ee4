// Bad input to the program, and the ways a run can be ended: every bad option, file or data
// folder gets a clear error and a failing status, touches nothing it was not meant to, and every
// way of ending a run keeps the progress.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"
#include "tests/e2e/KeepdashRun.h"
#include "tests/support/CaseName.h"
#include "tests/support/Places.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Makes the file's folder first.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    WriteAll(path, bytes);
}

struct BadRun {
    const char* name;
    // Makes what the run needs in `place` and says how to start it.
    std::function<Launch(const fs::path& place)> make;
    int status;
    const char* said;
};

std::string Text(const fs::path& path) {
    return path.string();
}

// A store of the game's own holding a little progress.
std::string MakeStore(const fs::path& path) {
    PreferenceStore store(path.string());
    store.SetInt("money", 5);
    return path.string();
}

// A copy of the shipped data folder, which a mistaken output could otherwise spoil.
std::string CopyOfData(const fs::path& place) {
    fs::copy(KEEPDASH_DATA_DIR, place / "data", fs::copy_options::recursive);
    return Text(place / "data");
}

// The options that name a store, a script, a trace or a log, and the numbers of a run.
const std::vector<BadRun>& BadRuns() {
    static const std::vector<BadRun> runs{
        {"prefs_empty",
         [](const fs::path&) {
             return Launch{{"--prefs", "", "--frames", "1"}};
         },
         2, "--prefs wants the path of a store file"},
        {"prefs_folder",
         [](const fs::path& place) {
             WriteFile(place / "keepdash" / "prefs.sqlite3", "a player's store, in its folder");
             return Launch{{"--prefs", Text(place / "keepdash"), "--frames", "1"}};
         },
         1, "is a folder"},
        {"environment_folder",
         [](const fs::path& place) {
             WriteFile(place / "keepdash" / "prefs.sqlite3", "a player's store, in its folder");
             return Launch{{"--frames", "1"}, {{"KEEPDASH_PREFS", Text(place / "keepdash")}}};
         },
         1, "is a folder"},
        {"prefs_fifo",
         [](const fs::path& place) {
             mkfifo((place / "fifo").c_str(), 0600);
             return Launch{{"--prefs", Text(place / "fifo"), "--frames", "1"}};
         },
         1, "not a regular file"},
        // A link to a device: were it moved, only the link in the scratch folder would move.
        {"prefs_device",
         [](const fs::path& place) {
             fs::create_symlink("/dev/null", place / "device");
             return Launch{{"--prefs", Text(place / "device"), "--frames", "1"}};
         },
         1, "not a regular file"},
        {"prefs_text",
         [](const fs::path& place) {
             WriteFile(place / "notes.txt", "shopping list\n");
             return Launch{{"--prefs", Text(place / "notes.txt"), "--frames", "1"}};
         },
         1, "not a SQLite database"},
        {"prefs_foreign_database",
         [](const fs::path& place) {
             MakeForeignDatabase(
                 Text(place / "scores.db"),
                 "CREATE TABLE scores (name TEXT); INSERT INTO scores VALUES ('x')");
             return Launch{{"--prefs", Text(place / "scores.db"), "--frames", "1"}};
         },
         1, "another program's database"},
        {"dt_too_short",
         [](const fs::path& place) {
             return Launch{{"--dt", "1e-300", "--seconds", "1", "--prefs",
                            Text(place.parent_path() / "prefs.sqlite3")}};
         },
         2, "--dt wants seconds from 0.0001 to 1"},
        {"seconds_infinite",
         [](const fs::path& place) {
             return Launch{
                 {"--seconds", "inf", "--prefs", Text(place.parent_path() / "prefs.sqlite3")}};
         },
         2, "--seconds wants seconds from 0 to 1000000"},
        {"seconds_not_a_number",
         [](const fs::path& place) {
             return Launch{
                 {"--seconds", "nan", "--prefs", Text(place.parent_path() / "prefs.sqlite3")}};
         },
         2, "--seconds wants"},
        {"input_folder",
         [](const fs::path& place) {
             fs::create_directory(place / "scripts");
             return Launch{{"--input", Text(place / "scripts"), "--prefs",
                            Text(place.parent_path() / "prefs.sqlite3")}};
         },
         1, "scripts: is a folder"},
        {"input_syntax",
         [](const fs::path& place) {
             WriteFile(place / "input.json",
                       "{\"events\": [\n  {\"t\": 1, \"press\": [1, 2]},,\n]}");
             return Launch{{"--input", Text(place / "input.json"), "--prefs",
                            Text(place.parent_path() / "prefs.sqlite3")}};
         },
         1, "input.json: line 2, column 29: syntax error"},
        // Outputs that would overwrite what the run reads or keeps, by any spelling.
        {"record_at_the_store",
         [](const fs::path& place) {
             const std::string prefs = MakeStore(place / "prefs.sqlite3");
             return Launch{{"--prefs", prefs, "--record", Text(place / "." / "prefs.sqlite3")}};
         },
         1, "is the preference store"},
        {"trace_at_the_store_by_its_variable",
         [](const fs::path& place) {
             const std::string prefs = MakeStore(place / "prefs.sqlite3");
             return Launch{{"--trace", prefs, "--frames", "1"}, {{"KEEPDASH_PREFS", prefs}}};
         },
         1, "is the preference store"},
        {"log_at_the_log_of_a_store_yet_to_be",
         [](const fs::path& place) {
             return Launch{{"--prefs", Text(place / "prefs.sqlite3"), "--log",
                            Text(place / "prefs.sqlite3-wal")}};
         },
         1, "is the preference store"},
        {"trace_at_the_input_script",
         [](const fs::path& place) {
             WriteFile(place / "input.json", R"({"events": []})");
             return Launch{{"--input", Text(place / "input.json"), "--trace",
                            Text(place / "input.json"), "--prefs", Text(place / "prefs.sqlite3")}};
         },
         1, "is the input script"},
        {"log_at_a_data_file",
         [](const fs::path& place) {
             const std::string data = CopyOfData(place);
             fs::create_symlink(place / "data" / "game.json", place / "link.json");
             return Launch{{"--data", data, "--log", Text(place / "link.json"), "--prefs",
                            Text(place / "prefs.sqlite3")}};
         },
         1, "is a file of the data folder"},
        {"screenshot_at_the_font",
         [](const fs::path& place) {
             fs::copy_file(kFont, place / "font.ttf");
             return Launch{{"--font", Text(place / "font.ttf"), "--screenshot",
                            Text(place / "font.ttf"), "--prefs", Text(place / "prefs.sqlite3")}};
         },
         1, "is the font"},
        {"trace_and_log_at_one_file",
         [](const fs::path& place) {
             return Launch{{"--trace", Text(place / "out"), "--log", Text(place / "out"), "--prefs",
                            Text(place / "prefs.sqlite3")}};
         },
         1, "is also the file of another output"},
        // Every argument, path and data file is checked before the store is opened.
        {"set_then_a_missing_data_folder",
         [](const fs::path& place) {
             return Launch{{"--set", "money=999", "--data", Text(place / "MISSING"), "--prefs",
                            Text(place / "prefs.sqlite3")}};
         },
         1, "bad data in"},
        {"set_on_an_existing_store_then_bad_data",
         [](const fs::path& place) {
             const std::string prefs = MakeStore(place / "prefs.sqlite3");
             return Launch{{"--set", "money=999", "--set", "levelIndex=3", "--data",
                            Text(place / "MISSING"), "--prefs", prefs}};
         },
         1, "bad data in"},
        {"record_in_a_missing_folder",
         [](const fs::path& place) {
             return Launch{{"--record", Text(place / "missing" / "run.json"), "--prefs",
                            Text(place / "prefs.sqlite3")}};
         },
         1, "cannot be written: its folder"},
        {"trace_at_a_fifo_nothing_reads",
         [](const fs::path& place) {
             mkfifo((place / "fifo").c_str(), 0600);
             return Launch{
                 {"--trace", Text(place / "fifo"), "--prefs", Text(place / "prefs.sqlite3")}};
         },
         1, "it is a FIFO that nothing reads"},
        {"prefs_garbled_database",
         [](const fs::path& place) {
             WriteFile(place / "garbled.db",
                       std::string("SQLite format 3\0", 16) + std::string(4080, '\0'));
             return Launch{{"--prefs", Text(place / "garbled.db"), "--frames", "1"}};
         },
         1, "is unreadable as a database (file is not a database): not a Keep Dash"},
        {"input_dt_too_short",
         [](const fs::path& place) {
             WriteFile(place / "input.json", R"({"dt": 1e-300, "events": []})");
             return Launch{
                 {"--input", Text(place / "input.json"), "--prefs", Text(place / "prefs.sqlite3")}};
         },
         1, "\"dt\" wants a frame time in seconds from 0.0001 to 1"},
        {"input_number_past_a_double",
         [](const fs::path& place) {
             WriteFile(place / "input.json", R"({"events": [{"t": 1e400, "press": [1, 2]}]})");
             return Launch{
                 {"--input", Text(place / "input.json"), "--prefs", Text(place / "prefs.sqlite3")}};
         },
         1, "input.json: number overflow parsing '1e400'"},
        {"prefs_ending_in_a_slash",
         [](const fs::path& place) {
             return Launch{{"--prefs", Text(place / "sub") + "/", "--frames", "1"}};
         },
         2, "--prefs wants the path of a store file, not of a folder"},
        {"trace_swallowing_the_next_option",
         [](const fs::path& place) {
             return Launch{{"--trace", "--report", "--prefs", Text(place / "prefs.sqlite3")}};
         },
         2, "--trace needs FILE, not the option --report"},
    };
    return runs;
}

// Each path option given an empty value, most often an unset variable in a script.
std::vector<BadRun> EmptyPaths() {
    std::vector<BadRun> runs;
    static const std::vector<std::string> options{"--data",       "--input", "--record",
                                                  "--trace",      "--log",   "--screenshot-dir",
                                                  "--screenshot", "--font"};
    static std::vector<std::string> names;
    static std::vector<std::string> said;
    names.reserve(options.size());
    said.reserve(options.size());
    for (const std::string& option : options) {
        std::string name = "empty_" + option.substr(2);
        std::replace(name.begin(), name.end(), '-', '_');
        names.push_back(name);
        said.push_back(option + " wants a path, not an empty one");
        runs.push_back({names.back().c_str(),
                        [option](const fs::path& place) {
                            return Launch{{option, "", "--prefs", Text(place / "prefs.sqlite3")}};
                        },
                        2, said.back().c_str()});
    }
    return runs;
}

class BadRunTest : public ::testing::TestWithParam<BadRun> {};

TEST_P(BadRunTest, IsRefusedWithAClearErrorAndTouchesNothing) {
    const BadRun& row = GetParam();
    const TempFolder dir("keepdash-e2e");
    const fs::path place = dir.File("place");
    fs::create_directory(place);
    const Launch launch = row.make(place);
    const std::string before = Listing(place);
    const RunResult run = RunKeepdashWith(launch);
    EXPECT_EQ(run.status, row.status) << run.output;
    EXPECT_NE(run.output.find(row.said), std::string::npos) << run.output;
    EXPECT_TRUE(Listing(place) == before) << "the place changed";
}

INSTANTIATE_TEST_SUITE_P(Program, BadRunTest, ::testing::ValuesIn(BadRuns()), CaseName<BadRun>);
INSTANTIATE_TEST_SUITE_P(EmptyPath, BadRunTest, ::testing::ValuesIn(EmptyPaths()),
                         CaseName<BadRun>);

// A trace or log that cannot be written (a device that refuses every write: writing to it
// changes nothing) ends the run with status 1, not a silent 0.
TEST(ProgramOutputTest, ATraceOrLogThatCannotBeWrittenIsAnError) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no device that refuses writes";
    }
    for (const char* option : {"--trace", "--log"}) {
        SCOPED_TRACE(option);
        const TempFolder dir("keepdash-e2e");
        const RunResult run = RunKeepdashWith(
            {{option, "/dev/full", "--frames", "120", "--prefs", dir.File("prefs.sqlite3")}});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("could not be written"), std::string::npos) << run.output;
    }
}

// Reads a FIFO as cat does: everything until the end of the stream, which is the moment the
// last writer closes it. Opened before any writer, so that a writer's open finds it.
class FifoReader {
public:
    explicit FifoReader(const fs::path& path)
        : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~FifoReader() { close(fd_); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // Until the end of the stream (poll reports none before a first writer has come).
    std::string ReadToTheEnd() const {
        std::string got;
        pollfd waiting{fd_, POLLIN, 0};
        while (poll(&waiting, 1, -1) > 0) {
            char buffer[4096];
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                break;
            }
            got.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        }
        return got;
    }

private:
    int fd_;
};

// An output at a FIFO with a reader like cat, which leaves at the first end of the stream: the
// check of the outputs must not end the stream before the run has written, and no open may
// wait for a reader that has gone (it would never end, deaf to SIGTERM).
TEST(ProgramOutputTest, AnOutputAtAFifoReachesItsReader) {
    for (const char* option : {"--trace", "--log", "--record"}) {
        SCOPED_TRACE(option);
        const TempFolder dir("keepdash-e2e");
        const fs::path fifo = dir.File("fifo");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const FifoReader reader(fifo);
        KeepdashProcess run(
            {{option, fifo.string(), "--frames", "30", "--prefs", dir.File("prefs.sqlite3")}});
        const std::string got = reader.ReadToTheEnd();
        if (got.empty()) {
            run.Signal(SIGKILL);  // it waits on a reader that left: the failure is said below
        }
        EXPECT_EQ(run.Wait(), 0) << run.Errors();
        EXPECT_FALSE(got.empty()) << "the reader took the check for the end";
    }
}

struct BadData {
    const char* name;
    std::function<void(const fs::path& data)> spoil;
    const char* said;
};

void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadAll(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteFile(file, text);
}

// Gives the first number field `"key": ...` the value `to`, whatever the shipped value is, so a
// retuned scene does not break the case.
void SetNumber(const fs::path& file, const std::string& key, const std::string& to) {
    std::string text = ReadAll(file);
    const std::string from = "\"" + key + "\": ";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    const std::size_t begin = at + from.size();
    const std::size_t end = text.find_first_not_of("-+.0123456789eE", begin);
    text.replace(begin, end - begin, to);
    WriteFile(file, text);
}

const std::vector<BadData>& BadDataFolders() {
    static const std::vector<BadData> folders{
        {"scene_without_objects",
         [](const fs::path& data) { WriteFile(data / "scenes/Boot.json", R"({"objects": []})"); },
         "scenes/Boot.json: /objects: a scene needs at least one object"},
        {"boot_scene_loads_nothing",
         [](const fs::path& data) {
             WriteFile(data / "scenes/Boot.json",
                       R"({"objects": [{"name": "Boot", "components": [{"type": "Camera"}]}]})");
         },
         "scenes/Boot.json: /objects: the boot scene (the first of game.json's scenes) loads "
         "nothing"},
        {"no_main_scene",
         [](const fs::path& data) {
             fs::rename(data / "scenes/Main Scene.json", data / "scenes/Main.json");
             Replace(data / "game.json", "scenes/Main Scene.json", "scenes/Main.json");
         },
         "game.json: /scenes: no scene named 'Main Scene'"},
        {"negative_price",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", "\"PricesW\": [",
                     "\"PricesW\": [-2147483648, ");
         },
         "PricesW/0: is -2147483648; it must be from 0 to 1000000000"},
        // Data that used to crash or exhaust memory.
        {"null_prefab",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", R"("prefab": {"template": "Soldier"})",
                     R"("prefab": null)");
         },
         "fields/prefab: must be set"},
        {"tone_delay_of_days",
         [](const fs::path& data) {
             Replace(data / "templates/Sounds.json", "\"delay\": 0.03", "\"delay\": 1e7");
         },
         "delay: is 10000000; it must be from 0 to 10"},
        {"melody_of_a_day",
         [](const fs::path& data) {
             std::string held;
             for (int i = 0; i < 140000; ++i) {
                 held += "- ";
             }
             Replace(data / "templates/Sounds.json", R"(B5 - D6 - - -")",
                     "B5 - D6 " + held + "- - -\"");
         },
         "notes: last 43760 seconds; a part may last at most 120"},
        {"burst_of_a_hundred_million",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", "\"burstCount\": 60",
                     "\"burstCount\": 100000000");
         },
         "burstCount: is 100000000; it must be from 0 to 10000"},
        // Data that played wrongly without a word.
        {"weightless_hero",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", "\"mass\": 250", "\"mass\": 0");
         },
         "mass: is 0; it must be above 0"},
        {"throw_of_1e30",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", "\"speed\": 300", "\"speed\": 1e30");
         },
         "speed: is 1000000015047466219876688855040; it must be at most 100000"},
        {"collider_layer_99",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", "\"layer\": 5,", "\"layer\": 99,");
         },
         "layer: is 99; it must be from 0 to 31"},
        {"no_spawn_points",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", R"("_spawnRefParent": "Spawn Points")",
                     R"("_spawnRefParent": "Spawn Points/Spawn 1")");
         },
         "_spawnRefParent: names 'Spawn 1', which has no children"},
        {"weapon_limit_out_of_reach",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", "\"LevelWLimit\": [1,",
                     "\"LevelWLimit\": [1000000,");
         },
         "LevelWLimit/0: is 1000000; it must be at most 5 (the hero's last weapon)"},
        {"castle_without_parts",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", "\"Parts\": [",
                     "\"Parts\": [], \"_unusedParts\": [");
         },
         "Parts: must have at least one entry"},
        {"troll_walking_backwards",
         [](const fs::path& data) {
             Replace(data / "templates/Troll.json", "\"_speed\": 0.2", "\"_speed\": -0.2");
         },
         "_speed: is -0.2; it must be from 0 to 1000"},
        {"sound_renamed",
         [](const fs::path& data) {
             Replace(data / "templates/Sounds.json", "\"name\": \"coin\"", "\"name\": \"coins\"");
         },
         "templates/Sounds.json: /children: has no child named 'coin'"},
        {"field_of_view_180",
         [](const fs::path& data) {
             SetNumber(data / "scenes/Main Scene.json", "fieldOfView", "180");
         },
         "fieldOfView: is 180; it must be from 1 to 179"},
        {"font_size_negative",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", "\"fontSize\": 30", "\"fontSize\": -130");
         },
         "fontSize: is -130; it must be from 1 to 1000"},
        {"negative_radius",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", "\"radius\": 2.6", "\"radius\": -2.6");
         },
         "radius: is -2.6; it must be 0 or more"},
        {"negative_size",
         [](const fs::path& data) {
             Replace(data / "templates/Coin.json", "\"size\": [0.55,", "\"size\": [-0.55,");
         },
         "size/0: is -0.55; it must be 0 or more"},
        {"button_naming_no_operation",
         [](const fs::path& data) {
             Replace(data / "templates/Pause.json", "PauseController.Resume",
                     "PauseController.Resumee");
         },
         "onClick/0: names 'PauseController.Resumee', which is not an operation"},
        {"main_scene_without_game_manager",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", R"("name": "Game Manager",)",
                     R"("name": "Game Manager", "active": false,)");
         },
         "the main scene plays no level: it needs an active object with a GameManager"},
        {"coin_that_is_a_troll",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", R"("prefab5": {"template": "Coin"})",
                     R"("prefab5": {"template": "Troll"})");
         },
         "prefab5: names 'Troll', which has no CoinManager"},
        {"archer_without_collider",
         [](const fs::path& data) {
             Replace(data / "templates/Archer.json",
                     "},\n    {\"type\": \"SphereCollider\", \"fields\": {\"radius\": 0.6, "
                     "\"center\": [0, -0.1, 0], \"isTrigger\": true, \"layer\": 4, "
                     "\"layerMask\": 4330}}",
                     "}");
         },
         "templates/Archer.json: /components/0/fields/Collider: needs a Collider on the same "
         "object"},
        {"coin_without_rigid_body",
         [](const fs::path& data) {
             Replace(data / "templates/Coin.json",
                     "{\"type\": \"RigidBody\", \"fields\": {\"mass\": 1, "
                     "\"freezeRotationX\": true, \"freezeRotationZ\": true}},",
                     "");
         },
         "templates/Coin.json: /components/3/fields/RigidBody: needs a RigidBody on the same "
         "object"},
        {"particle_stream_too_long",
         [](const fs::path& data) {
             Replace(data / "scenes/Main Scene.json", "\"lifetime\": [0.6, 1]",
                     "\"rate\": 1000, \"lifetime\": [50, 60]");
         },
         "rate: with burstCount and the longest lifetime needs a pool of "},
        {"game_json_without_run_data",
         [](const fs::path& data) {
             Replace(data / "game.json",
                     R"(, "runData": [{"name": "Progress", "type": "SaveScript"}])", "");
         },
         "SaveGame: no run-wide object 'Progress': game.json lists none (its \"runData\")"},
        {"animation_syntax",
         [](const fs::path& data) {
             WriteFile(data / "animations/characters.json", "{\"clips\": {\n  \"A\": [1,,2]}}");
         },
         "animations/characters.json: line 2, column 11: syntax error"},
    };
    return folders;
}

class BadDataTest : public ::testing::TestWithParam<BadData> {};

// Each of these used to run for ever with status 0, or crash later in play.
TEST_P(BadDataTest, StopsTheProgramWithStatusOneAndThePlace) {
    const BadData& row = GetParam();
    const TempFolder dir("keepdash-e2e");
    const fs::path data = dir.File("data");
    fs::copy(KEEPDASH_DATA_DIR, data, fs::copy_options::recursive);
    row.spoil(data);
    const RunResult run = RunKeepdashWith(
        {{"--data", data.string(), "--prefs", dir.File("prefs.sqlite3"), "--seconds", "5"}});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(row.said), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Program, BadDataTest, ::testing::ValuesIn(BadDataFolders()),
                         CaseName<BadData>);

struct BadFont {
    const char* name;
    std::function<std::string(const fs::path& place)> make;  // the --font path
    int status;
    const char* said;
};

class FontTest : public ::testing::TestWithParam<BadFont> {};

// The GL driver keeps memory to the end of the process, which a sanitized build would report.
const std::vector<std::pair<std::string, std::string>> kWindowEnvironment{
    {"ASAN_OPTIONS", "detect_leaks=0"}};

// The font is read in the window only.
TEST_P(FontTest, AFontThatCannotBeReadIsAClearError) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    const BadFont& row = GetParam();
    const TempFolder dir("keepdash-e2e");
    const fs::path place = dir.File("place");
    fs::create_directory(place);
    const RunResult run = RunKeepdashWith(
        {{"--font", row.make(place), "--frames", "1", "--prefs", dir.File("prefs.sqlite3")},
         kWindowEnvironment,
         false});
    EXPECT_EQ(run.status, row.status) << run.output;
    EXPECT_NE(run.output.find(row.said), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Program, FontTest,
    ::testing::Values(BadFont{"folder", [](const fs::path& place) { return place.string(); }, 1,
                              "is a folder"},
                      BadFont{"text",
                              [](const fs::path& place) {
                                  WriteFile(place / "font.ttf",
                                            "not a font at all, just some words\n");
                                  return (place / "font.ttf").string();
                              },
                              1, "cannot be used: not a TrueType font"},
                      BadFont{"cut_short",
                              [](const fs::path& place) {
                                  WriteFile(place / "font.ttf", ReadAll(kFont).substr(0, 20000));
                                  return (place / "font.ttf").string();
                              },
                              1, "runs past the end of the file"},
                      BadFont{"whole", [](const fs::path&) { return std::string(kFont); }, 0, ""}),
    CaseName<BadFont>);

// The picture of the last frame asked for at a device that refuses every write: status 1 and
// the reason, not a silent 0.
TEST(ProgramOutputTest, AScreenshotThatCannotBeWrittenIsAnError) {
    if (std::getenv("DISPLAY") == nullptr || !fs::exists("/dev/full")) {
        GTEST_SKIP() << "no display, or no device that refuses writes";
    }
    const TempFolder dir("keepdash-e2e");
    const RunResult run = RunKeepdashWith(
        {{"--screenshot", "/dev/full", "--frames", "3", "--prefs", dir.File("prefs.sqlite3")},
         kWindowEnvironment,
         false});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write /dev/full: No space left on device"), std::string::npos)
        << run.output;
}

// The trace's first line on the ring, on standard error: a second into the level, well after the
// progress was loaded (a quit before that rightly saves nothing).
const char* const kInPlay = "\"event\":\"circle\"";

// The signals that end a run from outside (a closed terminal, Ctrl-\, Ctrl-C, a kill) all run the
// quit save: the progress keys, which only a save writes, are in the store afterwards.
TEST(ProgramSignalTest, EverySignalThatEndsARunSavesTheProgress) {
    for (const int signal : {SIGHUP, SIGQUIT, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        const TempFolder dir("keepdash-e2e");
        const std::string prefs = dir.File("prefs.sqlite3");
        KeepdashProcess run({{"--prefs", prefs, "--set", "money=70", "--frames", "100000000",
                              "--trace", "/dev/fd/2"}});
        ASSERT_TRUE(run.WaitForLineWith(kInPlay)) << run.Errors();
        run.Signal(signal);
        EXPECT_EQ(run.Wait(), 0) << run.Errors();
        const PreferenceStore store(prefs);
        EXPECT_TRUE(store.HasKey("partValue"));
        EXPECT_EQ(store.GetInt("money"), 70);
    }
}

// A second copy of the game on a store in use stops before playing and writes nothing; the
// first plays on and keeps its progress.
TEST(ProgramStoreTest, ASecondCopyOnOneStoreIsRefused) {
    const TempFolder dir("keepdash-e2e");
    const std::string prefs = dir.File("prefs.sqlite3");
    KeepdashProcess first(
        {{"--prefs", prefs, "--set", "money=70", "--frames", "100000000", "--trace", "/dev/fd/2"}});
    ASSERT_TRUE(first.WaitForLineWith(kInPlay)) << first.Errors();
    const RunResult second =
        RunKeepdashWith({{"--prefs", prefs, "--set", "money=1", "--frames", "10"}});
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("another copy of the game is using it"), std::string::npos)
        << second.output;
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0) << first.Errors();
    EXPECT_EQ(PreferenceStore(prefs).GetInt("money"), 70);
}

// A quit whose save cannot reach the store (another program holds its write lock past the busy
// timeout) ends with status 1 and says so, never 0.
TEST(ProgramStoreTest, AQuitWhoseSaveFailsIsAnError) {
    const TempFolder dir("keepdash-e2e");
    const std::string prefs = dir.File("prefs.sqlite3");
    KeepdashProcess run(
        {{"--prefs", prefs, "--set", "money=70", "--frames", "100000000", "--trace", "/dev/fd/2"}});
    ASSERT_TRUE(run.WaitForLineWith(kInPlay)) << run.Errors();
    PreferenceStore holder(prefs);
    holder.BeginGroup();
    holder.SetInt("money", 1);
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 1) << run.Errors();
    EXPECT_NE(run.Errors().find("the progress could not be saved"), std::string::npos)
        << run.Errors();
    holder.EndGroup();
}

// An X server of the test's own, which it can take away from the game.
class OwnDisplay {
public:
    OwnDisplay() {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            dup2(ready[1], 3);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "640x1280x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The server writes its number and its newline apart, and dies if the pipe is closed
        // between the two: read up to the newline.
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(ready[0]);
        if (!number.empty()) {
            name_ = ":" + number;
        }
    }
    ~OwnDisplay() { Stop(); }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    const std::string& Name() const { return name_; }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// A windowed run on `display` that plays on with money 70 in `prefs`, tracing to standard error.
Launch WindowedOn(const OwnDisplay& display, const std::string& prefs) {
    return {{"--prefs", prefs, "--set", "money=70", "--trace", "/dev/fd/2"},
            {{"DISPLAY", display.Name()},
             {"SDL_VIDEODRIVER", "x11"},
             {"ASAN_OPTIONS", "detect_leaks=0"}},
            false};
}

// The X server going away mid-level (a closed remote session) ends the run with the quit save.
TEST(ProgramSignalTest, ALostDisplayConnectionSavesTheProgress) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        GTEST_SKIP() << "no Xvfb";
    }
    OwnDisplay display;
    ASSERT_FALSE(display.Name().empty());
    const TempFolder dir("keepdash-e2e");
    const std::string prefs = dir.File("prefs.sqlite3");
    KeepdashProcess run(WindowedOn(display, prefs));
    ASSERT_TRUE(run.WaitForLineWith(kInPlay)) << run.Errors();
    display.Stop();
    const int status = run.Wait();  // -1 when a signal ended it
    EXPECT_NE(run.Errors().find("display connection was lost"), std::string::npos)
        << "status " << status << ": " << run.Errors();
    const PreferenceStore store(prefs);
    EXPECT_TRUE(store.HasKey("partValue")) << "status " << status;
    EXPECT_EQ(store.GetInt("money"), 70);
}

// Another X client destroying the game's window, found by its title as a window manager or a
// script would; Xlib's own error handler would end the game at its next draw, before any save.
const char* const kDestroyTheWindow = R"(
import ctypes
x = ctypes.CDLL("libX11.so.6")
Window = ctypes.c_ulong
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = Window
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                         ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x.XFetchName.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ctypes.c_char_p)]
x.XDestroyWindow.argtypes = [ctypes.c_void_p, Window]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)

def every_window(parent):
    root, above, children, count = Window(), Window(), ctypes.POINTER(Window)(), ctypes.c_uint()
    x.XQueryTree(display, parent, root, above, children, count)
    for i in range(count.value):
        yield children[i]
        yield from every_window(children[i])

def title(window):
    name = ctypes.c_char_p()
    return name.value if x.XFetchName(display, window, name) else None

ours = [w for w in every_window(x.XDefaultRootWindow(display)) if title(w) == b"Keep Dash"]
for window in ours:
    x.XDestroyWindow(display, window)
x.XSync(display, 0)
raise SystemExit(0 if ours else 1)
)";

// A window destroyed by another program ends the run as a closed one does: the quit save, then
// an orderly exit.
TEST(ProgramSignalTest, AWindowDestroyedByAnotherProgramSavesTheProgress) {
    if (access("/usr/bin/Xvfb", X_OK) != 0 ||
        std::system("python3 -c 'import ctypes' 2>/dev/null") != 0) {
        GTEST_SKIP() << "no Xvfb or python3";
    }
    OwnDisplay display;
    ASSERT_FALSE(display.Name().empty());
    const TempFolder dir("keepdash-e2e");
    const std::string prefs = dir.File("prefs.sqlite3");
    const fs::path client = dir.File("destroy.py");
    WriteAll(client, kDestroyTheWindow);
    KeepdashProcess run(WindowedOn(display, prefs));
    ASSERT_TRUE(run.WaitForLineWith(kInPlay)) << run.Errors();
    const std::string destroy = "DISPLAY=" + display.Name() + " python3 " + client.string();
    ASSERT_EQ(std::system(destroy.c_str()), 0) << "the game's window was not found";
    EXPECT_EQ(run.Wait(), 0) << run.Errors();
    EXPECT_NE(run.Errors().find("the window was destroyed by another program"), std::string::npos)
        << run.Errors();
    const PreferenceStore store(prefs);
    EXPECT_TRUE(store.HasKey("partValue"));
    EXPECT_EQ(store.GetInt("money"), 70);
}

// The ring's size is traced once per second of scaled time: exactly one line for each whole
// second passed, never two for one.
TEST(ProgramTraceTest, TheRingIsTracedOncePerSecond) {
    const TempFolder dir("keepdash-e2e");
    const RunResult run = RunKeepdash({"--frames", "600", "--prefs", dir.File("prefs.sqlite3"),
                                       "--trace", dir.File("trace.jsonl"), "--report"});
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<double> seconds;
    for (const Json& line : Events(ReadTrace(dir.File("trace.jsonl")), "circle")) {
        seconds.push_back(std::floor(line.value("scaled", -1.0) + 1e-6));
    }
    const double scaled = run.report.value("scaledSeconds", 0.0);
    ASSERT_GT(scaled, 5.0);
    EXPECT_EQ(seconds.size(), static_cast<std::size_t>(std::floor(scaled + 1e-6)));
    EXPECT_TRUE(std::adjacent_find(seconds.begin(), seconds.end()) == seconds.end())
        << "two lines for one second";
}

}  // namespace
}  // namespace kd::test
