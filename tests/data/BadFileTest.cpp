// Bad data is reported, never crashed on: each case gives the file, the place in it and what
// is wrong.

#include <gtest/gtest.h>

#include <map>

#include "tests/data/TestTypes.h"

namespace kd::test {
namespace {

// A scene of a castle with a gate, and `object` second, at /objects/1.
std::string Scene(const std::string& object) {
    // The text of `object` is pasted in as it is, so a case can pass two objects with a comma
    // between them and fill /objects/1 and /objects/2. The castle carries a Kinds and its gate
    // only a Camera, which gives the reference cases a right and a wrong component to point at.
    return R"({"objects": [{"name": "Castle", "components": [{"type": "Kinds"}],
        "children": [{"name": "Gate", "components": [{"type": "Camera"}]}]}, )" +
           object + "]}";
}

// `fields` of a Kinds component on the second object, at /objects/1/components/0/fields.
std::string KindsWith(const std::string& fields) {
    // `fields` is a whole JSON object with its braces, and may be malformed on purpose, such as
    // one with a key given twice.
    return Scene(R"({"name": "Hero", "components": [{"type": "Kinds", "fields": )" + fields +
                 "}]}");
}

// A Declared component whose fields keep every bound but those `fields` give otherwise.
std::string DeclaredWith(std::map<std::string, std::string> fields) {
    // try_emplace leaves a key that is already there alone, so a case that gives "gate" as null
    // keeps its null and gets only the other three. The values are JSON text, which is why strings
    // carry their own quotes.
    fields.try_emplace("gate", R"("Castle")");
    fields.try_emplace("camera", R"("Castle/Gate")");
    fields.try_emplace("record", R"("Progress")");
    fields.try_emplace("posts", R"(["Castle"])");
    std::string text;
    for (const auto& [name, value] : fields) {
        // The first field goes in without a comma, the others with one. For {"gate", "null"} the
        // text starts with "camera": "Castle/Gate", "gate": null, as the map sorts by name.
        text += (text.empty() ? "\"" : ", \"") + name + "\": " + value;
    }
    return Scene(R"({"name": "Keep", "components": [{"type": "Declared", "fields": {)" + text +
                 "}}]}");
}

// Adds nothing of its own, unlike DeclaredWith: a case must give masks and prefab good values
// itself, unless one of them is what it tests.
std::string BoundedWith(const std::string& fields) {
    return Scene(R"({"name": "Keep", "components": [{"type": "Bounded", "fields": )" + fields +
                 "}]}");
}

// Wraps a leaf `depth` times, so the result is depth + 1 objects deep: Nested(1) is one object
// with the leaf as its child.
std::string Nested(int depth) {
    std::string object = R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) {
        object = R"({"name": "n", "children": [)" + object + "]}";
    }
    return object;
}

// The files of a whole data folder and the message they must give. The name only labels a failure.
struct BadCase {
    const char* name;
    DataFiles files;
    std::string expected;  // the first problem reported
};

std::vector<BadCase> Cases() {
    // The second object's first component, which is where KindsWith, DeclaredWith and BoundedWith
    // all put theirs.
    const std::string kFields = "scenes/Test.json: /objects/1/components/0/fields";
    // Says nothing about "active", which counts as stored active. The list cases name it as their
    // prefab so that the list is the first problem and not the reference.
    const std::string kActiveCoin = R"({"tag": "Coin"})";
    // Starts from a good scene and replaces game.json alone, so the fault lies in the list of
    // scenes.
    DataFiles noScene = OneScene(Scene("{}"));
    noScene["game.json"] = R"({"scenes": ["scenes/Missing.json"]})";
    // The same good scene with a misspelt type, one letter short so that the suggestion is tested
    // as well.
    DataFiles badRunData = OneScene(Scene("{}"));
    badRunData["game.json"] = R"({"scenes": ["scenes/Test.json"],
        "runData": [{"name": "Progress", "type": "Progres"}]})";
    // Here the type is right and a value breaks its bound, which shows that run-wide objects are
    // checked against their bounds as components are.
    DataFiles poorRunData = OneScene(Scene("{}"));
    poorRunData["game.json"] = R"({"scenes": ["scenes/Test.json"],
        "runData": [{"name": "Progress", "type": "Progress", "fields": {"money": -1}}]})";
    // Eleven copies of a template of 10001 objects, its root and 10000 children. Nine copies make
    // 90009 and the tenth makes 100010, which passes the limit of 100000, so the report names
    // /objects/9 and not the last copy.
    std::string manyCopies;
    for (int i = 0; i < 11; ++i) {
        manyCopies += std::string(i == 0 ? "" : ", ") + R"({"template": "Crowd"})";
    }
    std::string crowd = R"({"children": [)";
    // Empty objects are enough, since the limit counts objects whatever they hold.
    for (int i = 0; i < 10000; ++i) {
        crowd += std::string(i == 0 ? "" : ", ") + "{}";
    }
    crowd += "]}";

    // Places are paths into the JSON that count from 0, so the object under test is /objects/1
    // after the castle. Malformed text has no such path and gets line and column instead: in the
    // first case the second comma is the 27th character. A circle of templates is reported in the
    // file that closes it, so A -> B -> A names templates/B.json. Where one list must be longer
    // than another, the message works out the length: one level and 1 more make at least 2 masks.
    return {
        {"malformed JSON", OneScene(R"({"objects": [{"name": "A",, }]})"),
         "scenes/Test.json: line 1, column 27: syntax error while parsing object key - "
         "unexpected ','; expected string literal"},
        {"duplicate key", OneScene(KindsWith(R"({"count": 1, "count": 2})")),
         kFields + "/count: duplicate key 'count'"},
        {"unknown component type", OneScene(Scene(R"({"components": [{"type": "Camra"}]})")),
         "scenes/Test.json: /objects/1/components/0/type: unknown component type 'Camra' (did "
         "you mean 'Camera'?)"},
        {"unknown field", OneScene(KindsWith(R"({"speeed": 2})")),
         kFields + "/speeed: Kinds has no field 'speeed' (did you mean 'speed'?)"},
        {"unknown object key", OneScene(Scene(R"({"nmae": "Hero"})")),
         "scenes/Test.json: /objects/1/nmae: unknown key 'nmae' in an object (did you mean "
         "'name'?)"},
        {"wrong type", OneScene(KindsWith(R"({"count": "many"})")),
         kFields + "/count: expected a whole number, found \"many\""},
        {"fraction for a whole number", OneScene(KindsWith(R"({"count": 1.5})")),
         kFields + "/count: expected a whole number, found 1.5"},
        {"whole number out of range", OneScene(KindsWith(R"({"count": 3000000000})")),
         kFields + "/count: 3000000000 is out of range for a whole number"},
        {"vector of the wrong length", OneScene(KindsWith(R"({"offset": [1, 2]})")),
         kFields + "/offset: expected a list of 3 numbers, found a list of 2"},
        {"fixed array of the wrong length", OneScene(KindsWith(R"({"weights": [1]})")),
         kFields + "/weights: expected a list of exactly 3, found a list of 1"},
        {"wrong element in a list", OneScene(KindsWith(R"({"limits": [1, true]})")),
         kFields + "/limits/1: expected a whole number, found true"},
        {"dangling object path", OneScene(KindsWith(R"({"target": "Castle/Gaet"})")),
         kFields + "/target: no object 'Castle/Gaet' in this file: 'Castle' has no child 'Gaet' "
                   "(did you mean 'Gate'?)"},
        {"ambiguous object path",
         OneScene(Scene(
             R"({"name": "Castle"}, {"components": [{"type": "Kinds", "fields": {"target": "Castle"}}]})")),
         "scenes/Test.json: /objects/2/components/0/fields/target: 'Castle' names 2 objects; give "
         "them different names to refer to one"},
        {"component missing on the object", OneScene(KindsWith(R"({"peer": "Castle/Gate"})")),
         kFields + "/peer: 'Gate' has no Kinds"},
        {"component of another type",
         OneScene(KindsWith(R"({"peer": {"object": "Castle/Gate", "component": "Camera"}})")),
         kFields + "/peer: 'Gate''s Camera is not a Kinds"},
        {"unknown template",
         OneScene(KindsWith(R"({"prefab": {"template": "Coni"}})"), {{"Coin", "{}"}}),
         kFields + "/prefab/template: no template 'Coni' (did you mean 'Coin'?)"},
        {"unknown run-wide object", OneScene(KindsWith(R"({"SaveGame": "Progres"})")),
         kFields + "/SaveGame: no run-wide object 'Progres' (did you mean 'Progress'?)"},
        {"template that includes itself",
         OneScene(Scene("{}"), {{"Loop", R"({"children": [{"template": "Loop"}]})"}}),
         "templates/Loop.json: /children/0/template: template 'Loop' includes itself: Loop -> "
         "Loop"},
        {"templates that include each other",
         OneScene(Scene("{}"), {{"A", R"({"children": [{"template": "B"}]})"},
                                {"B", R"({"children": [{"template": "A"}]})"}}),
         "templates/B.json: /children/0/template: template 'A' includes itself: A -> B -> A"},
        {"template file that is a copy", OneScene(Scene("{}"), {{"A", R"({"template": "A"})"}}),
         "templates/A.json: /template: a template file holds an object of its own, not a copy "
         "of a template"},
        {"scene without objects", OneScene(R"({"object": []})"),
         "scenes/Test.json: /object: unknown key 'object' in a scene file (did you mean "
         "'objects'?)"},
        {"name with a slash", OneScene(Scene(R"({"name": "a/b"})")),
         "scenes/Test.json: /objects/1/name: a name cannot hold '/', which separates the names "
         "in object paths"},
        {"scene file missing", noScene,
         "game.json: /scenes/0: no file 'scenes/Missing.json' in the data folder"},
        {"unknown run-wide type", badRunData,
         "game.json: /runData/0/type: unknown run-wide type 'Progres' (did you mean "
         "'Progress'?)"},
        {"objects nested too deep", OneScene(Scene(Nested(64))),
         "scenes/Test.json: /objects/1" +
             [] {
                 // The object at /objects/1 is the first level, and 64 steps down from it lead to
                 // the leaf on level 65, the first one too deep.
                 std::string path;
                 for (int i = 0; i < 64; ++i) {
                     path += "/children/0";
                 }
                 return path;
             }() +
             ": objects nested deeper than 64 levels"},
        {"too many objects", OneScene(R"({"objects": [)" + manyCopies + "]}", {{"Crowd", crowd}}),
         "scenes/Test.json: /objects/9: more than 100000 objects in one file"},
        {"lists of one length",
         OneScene(BoundedWith(R"({"weapons": [1, 2], "signs": [1], "masks": ["Castle"],
             "prefab": {"template": "Coin"}})"),
                  {{"Coin", kActiveCoin}}),
         "scenes/Test.json: /objects/1/components/0/fields/weapons: has 2 entries but signs has "
         "1; they must be as long as each other"},
        {"a list one longer than another",
         OneScene(BoundedWith(R"({"levels": ["Castle"], "masks": ["Castle"],
             "prefab": {"template": "Coin"}})"),
                  {{"Coin", kActiveCoin}}),
         "scenes/Test.json: /objects/1/components/0/fields/masks: has 1 entry; it needs at least "
         "2 (1 more than levels, which has 1)"},
        {"a template stored inactive",
         OneScene(BoundedWith(R"({"masks": ["Castle"], "prefab": {"template": "Coin"}})"),
                  {{"Coin", R"({"name": "Coin", "active": false})"}}),
         "scenes/Test.json: /objects/1/components/0/fields/prefab: must name an object stored "
         "active; 'Coin' is stored inactive"},
        {"a reference that must be set", OneScene(BoundedWith(R"({"masks": ["Castle"]})")),
         "scenes/Test.json: /objects/1/components/0/fields/prefab: must be set, to an object "
         "stored active"},
        {"a required object left empty", OneScene(DeclaredWith({{"gate", "null"}})),
         kFields + "/gate: must be set"},
        {"a required component left empty", OneScene(DeclaredWith({{"camera", "null"}})),
         kFields + "/camera: must be set"},
        {"a required run-wide object left empty", OneScene(DeclaredWith({{"record", "null"}})),
         kFields + "/record: must be set"},
        {"an empty entry of a required list",
         OneScene(DeclaredWith({{"posts", R"(["Castle", null])"}})),
         kFields + "/posts/1: must be set"},
        {"an empty list that needs an entry", OneScene(DeclaredWith({{"posts", "[]"}})),
         kFields + "/posts: must have at least one entry"},
        {"a whole number out of its range", OneScene(DeclaredWith({{"lives", "12"}})),
         kFields + "/lives: is 12; it must be from 1 to 9"},
        {"a number at a lowest it must stay above", OneScene(DeclaredWith({{"pace", "0"}})),
         kFields + "/pace: is 0; it must be above 0"},
        {"a number over its highest", OneScene(DeclaredWith({{"pace", "10.5"}})),
         kFields + "/pace: is 10.5; it must be at most 10"},
        {"an entry of a list under its lowest", OneScene(DeclaredWith({{"costs", "[1, -2]"}})),
         kFields + "/costs/1: is -2; it must be 0 or more"},
        {"no animation set named", OneScene(DeclaredWith({{"look", R"("")"}})),
         kFields + "/look: must name an animation set"},
        {"a run-wide value out of its range", poorRunData,
         "game.json: /runData/0/fields/money: is -1; it must be 0 or more"},
    };
}

// Loads each case with one registry but a fresh error list, so no problem carries over to the next
// case. Only the first problem is compared; a case may report more after it.
TEST(BadFile, EachIsReportedWithFilePlaceAndWhatIsWrong) {
    ComponentRegistry registry;
    RegisterTestTypes(registry);
    for (const BadCase& bad : Cases()) {
        SCOPED_TRACE(bad.name);
        DataErrors errors;
        // A load with a problem gives no data at all, not the part that could be read.
        EXPECT_EQ(GameData::Load(registry, bad.files, errors), nullptr);
        // An ASSERT because front() of an empty list is undefined. It ends the whole test, while a
        // wrong message only fails its case and the loop goes on.
        ASSERT_FALSE(errors.Empty());
        EXPECT_EQ(errors.List().front().Text(), bad.expected);
    }
}

// Reading the folder comes before any parsing, so this case needs no registry: it gives no files
// and one problem.
TEST(BadFile, AMissingFolderIsReported) {
    DataErrors errors;
    EXPECT_TRUE(ReadDataFolder("no such folder", errors).empty());
    // The text of the whole list ends each problem with a line break, which the text of a single
    // problem, as compared above, does not have.
    EXPECT_EQ(errors.Text(), "no such folder: no data folder here\n");
}

}  // namespace
}  // namespace kd::test
