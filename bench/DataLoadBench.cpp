// Cost of scene data: checking a data folder at start-up, and building a scene anew, which is
// the hitch of every restart and next level. Scenes hold copies of a four-object template whose
// fields reference each other, plus plain objects with references across the scene.

#include <benchmark/benchmark.h>

#include "tests/data/TestTypes.h"

namespace kd::test {
namespace {

const char* const kSoldier = R"({"tag": "Enemy0",
  "components": [{"type": "Kinds", "fields": {"speed": 2.5, "target": "Soldier/Body",
    "spots": ["Soldier/Body", "Soldier/Body/Sword", "Soldier/Shadow"], "SaveGame": "Progress"}}],
  "children": [
    {"name": "Body", "components": [{"type": "Kinds", "fields": {"target": "Soldier"}}],
     "children": [{"name": "Sword", "components": [{"type": "Camera", "fields": {"main": false}}]}]},
    {"name": "Shadow"}]})";

// `copies` soldiers (4 objects each) and as many plain objects naming them.
DataFiles Scene(int copies) {
    std::string objects;
    for (int i = 0; i < copies; ++i) {
        const std::string name = "S" + std::to_string(i);
        objects += (i == 0 ? "" : ",") + std::string(R"({"template": "Soldier", "name": ")") +
                   name + R"(", "transform": {"position": [1, 0.981, 2]}}, {"name": "P)" + name +
                   R"(", "components": [{"type": "Kinds", "fields": {"target": ")" + name +
                   R"(/Body", "prefab": {"template": "Soldier"}, "limits": [1, 2, 3]}}]})";
    }
    return OneScene(R"({"objects": [)" + objects + "]}", {{"Soldier", kSoldier}});
}

const ComponentRegistry& Registry() {
    static const ComponentRegistry registry = [] {
        ComponentRegistry types;
        RegisterTestTypes(types);
        return types;
    }();
    return registry;
}

void BM_LoadAndCheck(benchmark::State& state) {
    const DataFiles files = Scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DataErrors errors;
        benchmark::DoNotOptimize(GameData::Load(Registry(), files, errors));
    }
    state.counters["objects"] = static_cast<double>(state.range(0) * 5);
}
BENCHMARK(BM_LoadAndCheck)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ReloadScene(benchmark::State& state) {
    DataErrors errors;
    const auto data = GameData::Load(Registry(), Scene(static_cast<int>(state.range(0))), errors);
    World world;
    world.SetSceneSource(data.get());
    world.LoadScene(0);
    for (auto _ : state) {
        world.LoadScene(0);
    }
    state.counters["objects"] = static_cast<double>(state.range(0) * 5);
}
BENCHMARK(BM_ReloadScene)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kd::test
