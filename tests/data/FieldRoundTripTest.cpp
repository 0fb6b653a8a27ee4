// Every kind of field reads from data, writes back, and reads back the same.

#include <gtest/gtest.h>

#include "tests/data/TestTypes.h"

namespace kd::test {
namespace {

// Loads a scene that sets every field of Kinds, compares the built objects with the expected
// values, then writes the world out and puts the written text through the same load and
// comparison. A second test covers the opposite case, fields that are left out or null. This text
// and the values in ExpectKindsScene belong together, so a change to one needs the same change in
// the other.
const char* const kScene = R"({"objects": [
  {"name": "Hero", "tag": "Hero", "active": false,
   "transform": {"position": [1, 2, 3], "rotation": [90, 180, 0], "scale": [2, 0.5, 1]},
   "components": [{"type": "Kinds", "fields": {
     "flag": true, "count": -7, "speed": 0.3, "label": "sword",
     "size": [1.5, 2], "offset": [0, 0.981, -4], "tint": [1, 0.5, 0, 0.25],
     "turn": [0, 45, 30],
     "target": "Castle/Gate",
     "prefab": {"template": "Coin"},
     "peer": "Castle",
     "camera": {"object": "Castle/Gate", "component": "Camera"},
     "SaveGame": "Progress",
     "limits": [3, 4, 5],
     "weights": [0.25, 0.5, 0.25],
     "spots": ["Castle", "Castle/Gate", null],
     "waves": [[1, 2], [], [3]]}}]},
  {"name": "Castle", "components": [{"type": "Kinds", "fields": {"count": 1}}],
   "children": [{"name": "Gate", "components": [{"type": "Camera", "fields": {"main": false}}]}]}
]})";

const char* const kCoin = R"({"tag": "Coin", "components": [{"type": "Kinds"}]})";

bool SameRotation(Quat a, Quat b) {
    return std::abs(glm::dot(a, b)) > 0.99999f;
}

// Loads `scene` into `world` and checks every value kScene sets.
void ExpectKindsScene(const ComponentRegistry& registry, const std::string& scene, World& world,
                      std::unique_ptr<GameData>& data) {
    DataErrors errors;
    // OneScene makes the text scene 0 and adds the Progress record with money 5, which is checked
    // below though kScene does not set it.
    data = GameData::Load(registry, OneScene(scene, {{"Coin", kCoin}}), errors);
    // On failure this returns from the helper only, so callers must check HasFatalFailure before
    // they use data or world.
    ASSERT_NE(data, nullptr) << errors.Text();
    world.SetSceneSource(data.get());
    world.LoadScene(0);

    SceneObject& hero = *world.Find("Hero");
    SceneObject& castle = *world.Find("Castle");
    SceneObject& gate = *castle.FindChild("Gate");
    EXPECT_EQ(hero.Tag(), "Hero");
    EXPECT_FALSE(hero.ActiveSelf());
    EXPECT_EQ(hero.LocalPosition(), Vec3(1, 2, 3));
    EXPECT_TRUE(SameRotation(hero.LocalRotation(), EulerRotation({90, 180, 0})));
    EXPECT_EQ(hero.LocalScale(), Vec3(2, 0.5f, 1));

    const Kinds& kinds = *hero.GetComponent<Kinds>();
    EXPECT_TRUE(kinds.flag);
    EXPECT_EQ(kinds.count, -7);
    // The comparison is exact on purpose: 0.3 has no exact binary form, so digits lost in writing
    // would show on the second load.
    EXPECT_EQ(kinds.speed, 0.3f);
    EXPECT_EQ(kinds.label, "sword");
    EXPECT_EQ(kinds.size, Vec2(1.5f, 2));
    EXPECT_EQ(kinds.offset, Vec3(0, 0.981f, -4));
    EXPECT_EQ(kinds.tint, Color(1, 0.5f, 0, 0.25f));
    EXPECT_TRUE(SameRotation(kinds.turn, EulerRotation({0, 45, 30})));
    EXPECT_EQ(kinds.target.Get(), &gate);
    EXPECT_EQ(kinds.prefab.Get(), data->Template("Coin"));
    EXPECT_EQ(kinds.peer.Get(), castle.GetComponent<Kinds>());
    EXPECT_EQ(kinds.camera.Get(), gate.GetComponent<Camera>());
    EXPECT_EQ(kinds.SaveGame.target, data->Run().Find<Progress>("Progress"));
    EXPECT_EQ(kinds.SaveGame->money, 5);
    EXPECT_EQ(kinds.limits, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(kinds.weights, (std::array<float, 3>{0.25f, 0.5f, 0.25f}));
    // The null entry keeps its place as an empty reference, so the list still has three entries.
    EXPECT_EQ(kinds.spots, (std::vector<ObjectRef>{&castle, &gate, {}}));
    EXPECT_EQ(kinds.waves, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    EXPECT_FALSE(gate.GetComponent<Camera>()->main);
}

// The pointers are to the world's own objects, so they are good only while the world keeps those
// objects.
std::vector<const SceneObject*> Roots(const World& world) {
    std::vector<const SceneObject*> roots;
    for (std::size_t i = 0; i < world.RootCount(); ++i) {
        roots.push_back(&world.RootAt(i));
    }
    return roots;
}

TEST(FieldRoundTrip, EveryKindReadsWritesAndReadsBack) {
    ComponentRegistry registry;
    RegisterTestTypes(registry);

    World first;
    std::unique_ptr<GameData> firstData;
    ExpectKindsScene(registry, kScene, first, firstData);
    ASSERT_FALSE(HasFatalFailure());
    const SceneText written = firstData->Write(Roots(first));
    // The fuzz target, too, expects written text to read back only when this count is zero.
    EXPECT_EQ(written.inexactReferences, 0u);

    World second;
    std::unique_ptr<GameData> secondData;
    ExpectKindsScene(registry, written.json, second, secondData);
    ASSERT_FALSE(HasFatalFailure());
    // Comparing the texts also shows changes on reading back in values that ExpectKindsScene
    // skips, such as Castle's count of 1.
    EXPECT_EQ(secondData->Write(Roots(second)).json, written.json);
}

TEST(FieldRoundTrip, FieldsLeftOutKeepTheirDefaultsAndNullEmptiesAReference) {
    ComponentRegistry registry;
    RegisterTestTypes(registry);
    DataErrors errors;
    const auto data = GameData::Load(registry, OneScene(R"({"objects": [{"name": "A",
        "components": [{"type": "Kinds", "fields": {"target": null}}, {"type": "Camera"}]}]})"),
                                     errors);
    ASSERT_NE(data, nullptr) << errors.Text();
    World world;
    world.SetSceneSource(data.get());
    world.LoadScene(0);
    const SceneObject& a = *world.Find("A");
    // A fresh Kinds supplies the expected value, so a new default needs no change here.
    const Kinds defaults;
    EXPECT_EQ(a.GetComponent<Kinds>()->tint, defaults.tint);
    EXPECT_FALSE(a.GetComponent<Kinds>()->target);
    EXPECT_EQ(a.GetComponent<Camera>()->fieldOfView, Camera().fieldOfView);
    EXPECT_TRUE(a.ActiveSelf());
    EXPECT_EQ(a.LocalScale(), Vec3(1.0f));
}

}  // namespace
}  // namespace kd::test
