/*
 * Drives the shipped game for the content tests. One setup, read from the data folder at its first
 * use, serves all worlds; a new world is seeded, sized and prepared from it with its own store
 * before scene 0 loads. Every step goes through one frame call, which lets the player act first if
 * asked, so a tap costs two unplayed frames. A capture writes the trace to a file in its own
 * folder, and reading it back closes it first, so nothing that runs later is in it.
 */
#include "tests/content/ShippedGame.h"

#include <fstream>

#include "platform/Trace.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace kd::test {

const GameSetup& ShippedGame::Setup() {
    static const std::unique_ptr<GameSetup> setup = [] {
        DataErrors errors;
        std::unique_ptr<GameSetup> opened = GameSetup::Open(KEEPDASH_DATA_DIR, errors);
        EXPECT_NE(opened, nullptr) << errors.Text();
        return opened;
    }();
    return *setup;
}

ShippedGame::ShippedGame(std::uint64_t seed) {
    world.Rng().Seed(seed);
    world.SetScreenSize({540.0f, 1170.0f});
    Setup().Prepare(world, store, seed);
    world.LoadScene(0);
}

void ShippedGame::Frame(bool play) {
    if (play) {
        player.Act(world);
    }
    world.Step(kFrame);
}

bool ShippedGame::Tap(std::string_view name) {
    SceneObject* object = world.Find(name);
    UiSystem* ui = world.FindSystem<UiSystem>();
    const Widget* widget = object != nullptr ? object->GetComponent<Widget>() : nullptr;
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    if (ui == nullptr || widget == nullptr || !ui->ScreenBounds(world, *widget, min, max)) {
        return false;
    }
    const Vec2 centre = (min + max) * 0.5f;
    world.Input().Press(centre);
    Frame(false);
    world.Input().Release(centre);
    Frame(false);
    return true;
}

TraceCapture::TraceCapture() {
    if (folder_.Made()) {
        open_ = Trace::Open(folder_.File("trace.jsonl"));
    }
    Trace::SetClock(0, 0.0, 0.0);  // the clock of a world made now, not of the last one
    EXPECT_TRUE(open_);
}

TraceCapture::~TraceCapture() {
    if (open_) {
        Trace::Close();
    }
}

std::vector<Json> TraceCapture::Lines() {
    if (open_) {
        Trace::Close();
        // Cleared so that the destructor does not close the trace a second time, when another
        // capture may have opened its own.
        open_ = false;
    }
    std::vector<Json> lines;
    std::ifstream in(folder_.File("trace.jsonl"));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Json::parse(line));
    }
    return lines;
}

std::vector<Json> Events(const std::vector<Json>& trace, std::string_view event) {
    std::vector<Json> found;
    for (const Json& line : trace) {
        if (line.value("event", "") == event) {
            found.push_back(line);
        }
    }
    return found;
}

}  // namespace kd::test
