// Loading scenes from data by index and by name; a scene's first load adds what the data's check
// built, a reload makes every object anew from its data and keeps the run-wide objects.

#include <gtest/gtest.h>

#include "tests/data/TestTypes.h"

namespace kd::test {
namespace {

DataFiles TwoScenes() {
    DataFiles files;
    files["game.json"] = R"({"scenes": ["scenes/Boot.json", "scenes/Main Scene.json"],
        "runData": [{"name": "Progress", "type": "Progress", "fields": {"money": 5}}]})";
    files["scenes/Boot.json"] = R"({"objects": [{"name": "Loader", "components": [
          {"type": "Kinds", "fields": {"prefab": {"template": "Coin"}}}]}]})";
    files["scenes/Main Scene.json"] = R"({"objects": [
        {"name": "Hero", "components": [
          {"type": "LifeProbe", "fields": {"value": 3}},
          {"type": "Kinds", "fields": {"count": 5, "SaveGame": "Progress",
                                       "prefab": {"template": "Coin"}}}]}]})";
    files["templates/Coin.json"] = R"({"tag": "Coin"})";
    return files;
}

class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes(registry_);
        DataErrors errors;
        const auto remember = [this](int, const std::string&, const auto& objects, DataErrors&) {
            checked_.push_back(objects.front()->Handle());
        };
        data_ = GameData::Load(registry_, TwoScenes(), errors, remember);
        ASSERT_NE(data_, nullptr) << errors.Text();
        world_.SetSceneSource(data_.get());
    }

    // The template that the loaded scene's first object names.
    SceneObject& Coin() { return *world_.RootAt(0).GetComponent<Kinds>()->prefab.Get(); }

    ComponentRegistry registry_;
    std::vector<ObjectRef> checked_;  // the first object of each scene as Load's check saw it
    std::unique_ptr<GameData> data_;
    World world_;
};

TEST_F(SceneLoadTest, ScenesAreListedBootFirstAndNamedByTheirFiles) {
    ASSERT_EQ(data_->SceneCount(), 2);
    EXPECT_EQ(data_->SceneName(0), "Boot");
    EXPECT_EQ(data_->SceneName(1), "Main Scene");
}

TEST_F(SceneLoadTest, ALoadByNameReplacesTheSceneAtTheFramesEnd) {
    world_.LoadScene(0);
    world_.RequestSceneLoad("Main Scene");
    EXPECT_NE(world_.Find("Loader"), nullptr);
    world_.Step(1.0 / 60.0);
    EXPECT_EQ(world_.Find("Loader"), nullptr);
    EXPECT_NE(world_.Find("Hero"), nullptr);
    EXPECT_EQ(world_.ActiveSceneIndex(), 1);
}

TEST_F(SceneLoadTest, AReloadMakesEveryObjectAnewAndKeepsTheRunWideRecord) {
    world_.LoadScene(1);
    SceneObject& oldHero = *world_.Find("Hero");
    const ObjectRef oldHandle = oldHero.Handle();
    Kinds& oldKinds = *oldHero.GetComponent<Kinds>();
    oldKinds.count = 99;
    oldKinds.SaveGame->money = 42;
    oldHero.SetLocalPosition({7, 7, 7});
    const int createdBefore = LifeProbe::Created();

    world_.RequestSceneLoad(world_.ActiveSceneIndex());
    world_.Step(1.0 / 60.0);

    EXPECT_FALSE(oldHandle);
    SceneObject& hero = *world_.Find("Hero");
    EXPECT_EQ(LifeProbe::Created(), createdBefore + 1);
    EXPECT_FALSE(hero.GetComponent<LifeProbe>()->previousStillThere);
    EXPECT_EQ(hero.GetComponent<LifeProbe>()->value, 3);
    EXPECT_EQ(hero.LocalPosition(), Vec3(0.0f));
    const Kinds& kinds = *hero.GetComponent<Kinds>();
    EXPECT_EQ(kinds.count, 5);
    EXPECT_EQ(kinds.SaveGame.target, data_->Run().Find<Progress>("Progress"));
    EXPECT_EQ(kinds.SaveGame->money, 42);
}

// A running scene may change its templates: the next scene's first load and a scene's reload each
// get templates as the data gives them.
TEST_F(SceneLoadTest, AFirstLoadAddsTheCheckedObjectsAndEveryLoadHasTemplatesOfItsOwn) {
    world_.LoadScene(0);
    EXPECT_EQ(world_.RootAt(0).Handle(), checked_[0]);
    EXPECT_EQ(&Coin(), data_->Template("Coin"));
    Coin().SetTag("Changed");

    world_.LoadScene(1);
    EXPECT_EQ(world_.RootAt(0).Handle(), checked_[1]);
    EXPECT_EQ(Coin().Tag(), "Coin");
    Coin().SetTag("Changed");

    world_.LoadScene(1);
    EXPECT_FALSE(checked_[1]);
    EXPECT_EQ(Coin().Tag(), "Coin");
    EXPECT_EQ(&Coin(), data_->Template("Coin"));
}

}  // namespace
}  // namespace kd::test
