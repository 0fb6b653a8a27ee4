// The complete example of docs/DATA.md loads as the page says, and its quoted problems are the
// ones the loader reports.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/data/TestTypes.h"

namespace kd::test {
namespace {

// The example's types, as the page declares them.
class Spinner final : public Behaviour {
    KD_COMPONENT(Spinner)
public:
    void VisitFields(FieldVisitor& v) override {
        v("speed", speed);
        v("axis", axis);
    }
    float speed = 90.0f;
    Vec3 axis = kUp;
};

class Spawner final : public Behaviour {
    KD_COMPONENT(Spawner)
public:
    // Each string is the key under "fields" in the page's JSON and a step in the path of a
    // reported problem, as in fields/SpawnRefs/1, so renaming one breaks both tests.
    void VisitFields(FieldVisitor& v) override {
        v("prefab", prefab).StoredActive();
        v("SpawnRefs", SpawnRefs).NotEmpty().Required();
        v("waves", waves).AtLeast(1);
        v("_camera", _camera);
        v("SaveGame", SaveGame).Required();
        v("tint", tint);
        v.Rotation("facing", facing);
    }
    ObjectRef prefab;
    std::vector<ObjectRef> SpawnRefs;
    std::array<int, 3> waves{};
    Ref<Camera> _camera;
    DataRef<Progress> SaveGame;
    Color tint{1.0f};
    Quat facing = IdentityRotation();
};

// The files of the page: each ```json block right after a line "<!-- file: PATH -->".
DataFiles ExampleFiles() {
    // A page that can't be opened gives no lines and so an empty map, which the size check in the
    // first test catches.
    std::ifstream page(KEEPDASH_ROOT "/docs/DATA.md");
    DataFiles files;
    std::string line;
    std::string path;
    while (std::getline(page, line)) {
        if (line.starts_with("<!-- file: ")) {
            // 11 is the length of the marker's start and 4 that of " -->": "<!-- file: game.json
            // -->" has 24 characters, which leaves the 9 of "game.json".
            path = line.substr(11, line.size() - 11 - 4);
            std::getline(page, line);  // the opening fence
            std::ostringstream block;
            // Only a line that is exactly three backticks ends the block; the fence itself is not
            // kept.
            while (std::getline(page, line) && line != "```") {
                block << line << '\n';
            }
            files[path] = block.str();
        }
    }
    return files;
}

class DocExampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreComponents(registry_);
        registry_.Register<Spinner>();
        registry_.Register<Spawner>();
        registry_.RegisterData<Progress>();
        files_ = ExampleFiles();
    }

    // Expects the load to fail. With no error listed it returns an empty string, so the caller's
    // comparison fails instead of front() being called on an empty list.
    std::string FirstProblem() const {
        DataErrors errors;
        EXPECT_EQ(GameData::Load(registry_, files_, errors), nullptr);
        return errors.Empty() ? "" : errors.List().front().Text();
    }

    // Changes the first match only. A failed ASSERT leaves just this helper, so the test goes on
    // with the text unchanged.
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    ComponentRegistry registry_;
    DataFiles files_;
};

TEST_F(DocExampleTest, TheExampleLoadsAsThePageSays) {
    ASSERT_EQ(files_.size(), 4u);
    DataErrors errors;
    const auto data = GameData::Load(registry_, files_, errors);
    ASSERT_NE(data, nullptr) << errors.Text();
    // Declared after data, so it is destroyed before the scene source it was given as a raw
    // pointer.
    World world;
    world.SetSceneSource(data.get());
    world.LoadScene(0);
    world.RequestSceneLoad("Main Scene");
    // The requested scene replaces scene 0 during this step, so the lookups below must follow it.
    world.Step(1.0 / 60.0);

    const Spawner& spawner = *world.Find("Spawner")->GetComponent<Spawner>();
    EXPECT_EQ(spawner.prefab.Get(), data->Template("Coin"));
    EXPECT_EQ(spawner.SpawnRefs,
              (std::vector<ObjectRef>{world.Find("North"), world.Find("South")}));
    EXPECT_EQ(spawner.waves, (std::array<int, 3>{3, 12, 30}));
    EXPECT_EQ(spawner._camera.Get(), world.Find("Main Camera")->GetComponent<Camera>());
    EXPECT_EQ(spawner.SaveGame.target, data->Run().Find<Progress>("Progress"));
    const SceneObject& lucky = *world.Find("Lucky Coin");
    EXPECT_EQ(lucky.Tag(), "Coin");
    // Differs from the default of 90, so the value must have come from the data.
    EXPECT_EQ(lucky.GetComponent<Spinner>()->speed, 360.0f);
    ASSERT_EQ(lucky.ChildCount(), 2u);
    EXPECT_FALSE(lucky.Child(0).ActiveSelf());
    EXPECT_EQ(lucky.Child(1).Name(), "Label");
}

TEST_F(DocExampleTest, ThePagesProblemsAreTheOnesReported) {
    // Paths count from 0: SpawnRefs/1 is the second entry, in the third object.
    Replace(files_["scenes/Main Scene.json"], "\"Spawn Points/South\"", "\"Spawn Points/Suoth\"");
    EXPECT_EQ(FirstProblem(),
              "scenes/Main Scene.json: /objects/2/components/0/fields/SpawnRefs/1: no object "
              "'Spawn Points/Suoth' in this file: 'Spawn Points' has no child 'Suoth' (did you "
              "mean 'South'?)");
    // Starts again from the page's text, so that the first misspelling is not still there to be
    // reported.
    files_ = ExampleFiles();
    // The edit is in the template, but the problem is placed at the scene's prefab field, whose
    // declaration asks for StoredActive.
    Replace(files_["templates/Coin.json"], "\"tag\": \"Coin\",",
            "\"tag\": \"Coin\", \"active\": false,");
    EXPECT_EQ(FirstProblem(),
              "scenes/Main Scene.json: /objects/2/components/0/fields/prefab: must name an object "
              "stored active; 'Coin' is stored inactive");
}

}  // namespace
}  // namespace kd::test
