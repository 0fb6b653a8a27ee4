// libFuzzer target for the data loader. The input is a scene file, optionally followed by
// template files T1, T2, ..., each after a line "%%". Whatever the bytes, loading either
// succeeds or reports at least one problem; it never crashes. What loads must also build into a
// world without a logged problem, step a frame, and read back from what the writer makes of it.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "tests/data/TestTypes.h"

namespace {

constexpr std::string_view kSeparator = "\n%%\n";

kd::DataFiles FilesOf(std::string_view input) {
    std::map<std::string, std::string> templates;
    std::size_t end = input.find(kSeparator);
    const std::string scene(input.substr(0, end));
    for (int index = 1; end != std::string_view::npos; ++index) {
        const std::size_t start = end + kSeparator.size();
        end = input.find(kSeparator, start);
        templates["T" + std::to_string(index)] = std::string(input.substr(start, end - start));
    }
    return kd::test::OneScene(scene, templates);
}

const kd::ComponentRegistry& Registry() {
    static const kd::ComponentRegistry registry = [] {
        kd::ComponentRegistry types;
        kd::test::RegisterTestTypes(types);
        return types;
    }();
    return registry;
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static std::string logged;
    static const bool quiet = [] {
        kd::SetLogToStderr(false);
        kd::SetLogSink([](std::string_view line) { logged += std::string(line) + "\n"; });
        return true;
    }();
    (void)quiet;
    logged.clear();

    kd::DataFiles files = FilesOf(std::string_view(reinterpret_cast<const char*>(bytes), size));
    kd::DataErrors errors;
    const auto data = kd::GameData::Load(Registry(), files, errors);
    if (data == nullptr) {
        if (errors.Empty()) {
            Fail("refused without a problem reported", "");
        }
        return 0;
    }

    kd::World world;
    world.SetSceneSource(data.get());
    world.LoadScene(0);
    world.Step(1.0 / 60.0);
    if (!logged.empty()) {
        Fail("a checked scene logged problems when built", logged);
    }

    std::vector<const kd::SceneObject*> roots;
    for (std::size_t i = 0; i < world.RootCount(); ++i) {
        roots.push_back(&world.RootAt(i));
    }
    const kd::SceneText written = data->Write(roots);
    if (written.inexactReferences == 0) {
        files["scenes/Test.json"] = written.json;
        kd::DataErrors again;
        if (kd::GameData::Load(Registry(), files, again) == nullptr) {
            Fail("a written scene does not read back", again.Text() + written.json);
        }
    }
    return 0;
}
