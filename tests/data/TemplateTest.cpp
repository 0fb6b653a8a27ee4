// Copies of templates: references inside a template point into each copy, references outside
// it stay where they were.

#include <gtest/gtest.h>

#include "tests/data/TestTypes.h"

namespace kd::test {
namespace {

// Checks that references to a template's own objects lead into each copy, while those to another
// template or a run-wide record keep their target. The fixture loads these templates and one
// scene; the tests then copy a template with Instantiate or look at the copy placed in the scene,
// and share one check of a soldier's references. Paths in a template start at its own name, as in
// Soldier/Body. Soldier refers down to its child and back up to its root, and Squad refers into
// two renamed Soldiers.
const std::map<std::string, std::string> kTemplates{
    {"Soldier", R"({"components": [{"type": "Kinds", "fields": {
        "target": "Soldier/Body", "peer": "Soldier/Body", "spots": ["Soldier", "Soldier/Body"],
        "prefab": {"template": "Coin"}, "SaveGame": "Progress"}}],
      "children": [{"name": "Body",
        "components": [{"type": "Kinds", "fields": {"target": "Soldier"}}]}]})"},
    {"Squad",
     R"({"components": [{"type": "Kinds", "fields": {"spots": ["Squad/A", "Squad/B/Body"]}}],
      "children": [{"template": "Soldier", "name": "A"}, {"template": "Soldier", "name": "B"}]})"},
    {"Coin", R"({"tag": "Coin"})"},
};

// Placed sets only count and offset, so its references must still come from the template.
const char* const kScene = R"({"objects": [
  {"name": "Gate"},
  {"template": "Soldier", "name": "Placed", "transform": {"position": [5, 0, 0]},
   "components": [{"type": "Kinds", "fields": {"count": 9, "offset": [1, 1, 1]}}],
   "children": [{"name": "Flag"}]}
]})";

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes(registry_);
        DataErrors errors;
        data_ = GameData::Load(registry_, OneScene(kScene, kTemplates), errors);
        // A fatal failure in SetUp keeps the test body from running, so the tests use data_
        // without checking it.
        ASSERT_NE(data_, nullptr) << errors.Text();
        world_.SetSceneSource(data_.get());
        world_.LoadScene(0);
    }

    // The soldier's references all point into `soldier`; those outside the template stay.
    void ExpectSoldierRefsInside(const SceneObject& soldier) {
        const SceneObject& body = *soldier.FindChild("Body");
        const Kinds& kinds = *soldier.GetComponent<Kinds>();
        EXPECT_EQ(kinds.target.Get(), &body);
        EXPECT_EQ(kinds.peer.Get(), body.GetComponent<Kinds>());
        EXPECT_EQ(kinds.spots, (std::vector<ObjectRef>{&soldier, &body}));
        EXPECT_EQ(body.GetComponent<Kinds>()->target.Get(), &soldier);
        EXPECT_EQ(kinds.prefab.Get(), data_->Template("Coin"));
        EXPECT_EQ(kinds.SaveGame.target, data_->Run().Find<Progress>("Progress"));
    }

    ComponentRegistry registry_;
    std::unique_ptr<GameData> data_;
    World world_;
};

TEST_F(TemplateTest, EachCopyRefersIntoItself) {
    const SceneObject& original = *data_->Template("Soldier");
    SceneObject& one = world_.Instantiate(original, {1, 0, 0}, IdentityRotation());
    SceneObject& two = world_.Instantiate(original, {2, 0, 0}, IdentityRotation());
    ExpectSoldierRefsInside(one);
    ExpectSoldierRefsInside(two);
    // The original is checked after both copies were made, to show that copying left its own
    // references alone.
    ExpectSoldierRefsInside(original);
    EXPECT_TRUE(one.IsLive());
    EXPECT_FALSE(original.IsLive());
}

TEST_F(TemplateTest, ACopyInsideATemplateIsRemappedWithTheOuterCopy) {
    SceneObject& squad = world_.Instantiate(*data_->Template("Squad"), {}, IdentityRotation());
    SceneObject& a = *squad.FindChild("A");
    SceneObject& b = *squad.FindChild("B");
    ExpectSoldierRefsInside(a);
    ExpectSoldierRefsInside(b);
    // Squad/B/Body uses the name B given inside Squad, and must lead to the Body of this copy's
    // second soldier.
    EXPECT_EQ(squad.GetComponent<Kinds>()->spots,
              (std::vector<ObjectRef>{&a, b.FindChild("Body")}));
}

TEST_F(TemplateTest, ACopyInASceneTakesItsOwnNamePoseFieldsAndChildren) {
    SceneObject& placed = *world_.Find("Placed");
    ExpectSoldierRefsInside(placed);
    EXPECT_EQ(placed.LocalPosition(), Vec3(5, 0, 0));
    const Kinds& kinds = *placed.GetComponent<Kinds>();
    EXPECT_EQ(kinds.count, 9);
    EXPECT_EQ(kinds.offset, Vec3(1.0f));
    ASSERT_EQ(placed.ChildCount(), 2u);
    // The template's Body stays child 0 and the scene's own child follows it.
    EXPECT_EQ(placed.Child(1).Name(), "Flag");
    // The count of 9 belongs to the placed copy alone; the template still has the default 0.
    EXPECT_EQ(data_->Template("Soldier")->GetComponent<Kinds>()->count, 0);
}

}  // namespace
}  // namespace kd::test
