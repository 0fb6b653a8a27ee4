#pragma once
// Types for the data tests and the loader's fuzz target: one component with a field of every
// kind, one with a bound on every kind of declaration, one with bounds between its fields, a
// behaviour that notes its life, and a run-wide record.

#include <array>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Camera.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/DataObject.h"

namespace kd::test {

class Progress final : public DataObject {
    KD_DATA_OBJECT(Progress)

public:
    void VisitFields(FieldVisitor& v) override {
        v("money", money).AtLeast(0);
        v("weaponValue", weaponValue);
    }
    int money = 0;
    int weaponValue = 0;
};

class Kinds final : public Component {
    KD_COMPONENT(Kinds)

public:
    void VisitFields(FieldVisitor& v) override {
        v("flag", flag);
        v("count", count);
        v("speed", speed);
        v("label", label);
        v("size", size);
        v("offset", offset);
        v("tint", tint);
        v.Rotation("turn", turn);
        v("target", target);
        v("prefab", prefab);
        v("peer", peer);
        v("camera", camera);
        v("SaveGame", SaveGame);
        v("limits", limits);
        v("weights", weights);
        v("spots", spots);
        v("waves", waves);
    }

    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Vec2 size{0.0f};
    Vec3 offset{0.0f};
    Color tint{1.0f};
    Quat turn = IdentityRotation();
    ObjectRef target;
    ObjectRef prefab;
    Ref<Kinds> peer;
    Ref<Camera> camera;
    DataRef<Progress> SaveGame;
    std::vector<int> limits;
    std::array<float, 3> weights{};
    std::vector<ObjectRef> spots;
    std::vector<std::vector<int>> waves;
};

// Each bound a declaration can state, on each kind of field it applies to.
class Declared final : public Component {
    KD_COMPONENT(Declared)

public:
    void VisitFields(FieldVisitor& v) override {
        v("gate", gate).Required();
        v("camera", camera).Required();
        v("record", record).Required();
        v("posts", posts).NotEmpty().Required();
        v("lives", lives).Within(1, 9);
        v("pace", pace).Above(0.0f).AtMost(10.0f);
        v("costs", costs).AtLeast(0);
        v("look", look).AnimationSet({"Run"});
    }

    ObjectRef gate;
    Ref<Camera> camera;
    DataRef<Progress> record;
    std::vector<ObjectRef> posts;
    int lives = 3;
    float pace = 1.0f;
    std::vector<int> costs;
    std::string look = "Runner";
};

// Bounds of the shapes the game states: lists of one length, a list one longer than another, a
// template that must be stored active, a reference that must be set.
class Bounded final : public Component {
    KD_COMPONENT(Bounded)

public:
    void VisitFields(FieldVisitor& v) override {
        v("weapons", weapons);
        v("signs", signs);
        v("levels", levels);
        v("masks", masks);
        v("prefab", prefab).StoredActive();
    }
    void CheckBounds(BoundsCheck& check) const override {
        check.SameLength("weapons", weapons, "signs", signs);
        check.AtLeastAsLong("masks", masks, "levels", levels, 1);
    }

    std::vector<int> weapons;
    std::vector<int> signs;
    std::vector<ObjectRef> levels;
    std::vector<ObjectRef> masks;
    ObjectRef prefab;
};

// Notes, when it is created, whether the object of the previous one created is still there.
class LifeProbe final : public Behaviour {
    KD_COMPONENT(LifeProbe)

public:
    void VisitFields(FieldVisitor& v) override { v("value", value); }
    void OnCreate() override {
        previousStillThere = bool(Last());
        Last() = ObjectRef(&Object());
        ++Created();
    }

    static ObjectRef& Last() {
        static ObjectRef last;
        return last;
    }
    static int& Created() {
        static int created = 0;
        return created;
    }

    int value = 0;
    bool previousStillThere = false;
};

inline void RegisterTestTypes(ComponentRegistry& registry) {
    RegisterCoreComponents(registry);
    registry.Register<Kinds>();
    registry.Register<Declared>();
    registry.Register<Bounded>();
    registry.Register<LifeProbe>();
    registry.RegisterData<Progress>();
}

}  // namespace kd::test

#include "platform/data/GameData.h"

namespace kd::test {

/// A data folder with one scene, scenes/Test.json, the given templates (name to text) and a
/// run-wide Progress record named "Progress".
inline DataFiles OneScene(std::string scene,
                          const std::map<std::string, std::string>& templates = {}) {
    DataFiles files;
    files["game.json"] = R"({"scenes": ["scenes/Test.json"],
        "runData": [{"name": "Progress", "type": "Progress", "fields": {"money": 5}}]})";
    files["scenes/Test.json"] = std::move(scene);
    for (const auto& [name, text] : templates) {
        files["templates/" + name + ".json"] = text;
    }
    return files;
}

}  // namespace kd::test
