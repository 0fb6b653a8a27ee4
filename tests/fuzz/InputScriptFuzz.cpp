// libFuzzer target for input scripts and recordings (--input, and what --record writes): the
// bytes are the script's file, read as keepdash reads it. A script is either refused with a
// message that names the file, or played as keepdash --headless --input plays it, on the shipped
// data, for at most a few seconds of frames whatever it asks for.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/InputScript.h"
#include "platform/data/DataError.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr std::uint64_t kMostFrames = 240;

const kd::GameSetup& ShippedGame() {
    static const std::unique_ptr<kd::GameSetup> setup = [] {
        kd::DataErrors errors;
        auto opened = kd::GameSetup::Open(KEEPDASH_DATA_DIR, errors);
        if (opened == nullptr) {
            kd::fuzz::Fail("the shipped data does not load", errors.Text());
        }
        return opened;
    }();
    return *setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    kd::fuzz::QuietLog();
    const kd::GameSetup& game = ShippedGame();
    const std::string path = kd::fuzz::ScratchFolder("input") + "/script.json";
    kd::fuzz::WriteWholeFile(path, kd::fuzz::TextOf(bytes, size));

    std::string error;
    const std::optional<kd::InputScript> script = kd::InputScript::Load(path, error);
    if (!script) {
        if (error.rfind(path, 0) != 0) {
            kd::fuzz::Fail("a refused script whose message does not name the file", error);
        }
        return 0;
    }
    kd::Options options;
    options.headless = true;
    options.inputPath = path;
    script->ApplyTo(options);
    options.frames = std::min(options.frames.value_or(kMostFrames), kMostFrames);
    if (!kd::fuzz::PlayHeadless(game, options)) {
        kd::fuzz::Fail("an accepted script was refused by the run", path);
    }
    return 0;
}
