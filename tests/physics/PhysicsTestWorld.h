#pragma once
// A small world with physics for the tests: one frame is one physics step, and every object
// may carry a Recorder that writes the events it hears into one shared log.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace kd::test {

/// Logs "A+B" when A hears B enter, "A-B" for a leave and "A*B" for a solid contact begin.
class Recorder final : public Behaviour {
    KD_COMPONENT(Recorder)
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(Recorder&, Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        Write('+', other);
        if (onEnter) {
            onEnter(*this, other);
        }
    }
    void OnTriggerLeave(Collider& other) override { Write('-', other); }
    void OnContactBegin(const Contact& contact) override {
        Write('*', *contact.other);
        lastContact = contact;
    }

    Contact lastContact;

private:
    void Write(char kind, const Collider& other) {
        log->push_back(Object().Name() + kind + other.Object().Name());
    }
};

class PhysicsTestWorld {
public:
    explicit PhysicsTestWorld(float step = 0.02f) {
        world.SetPhysicsStep(step);
        physics.SetGravity(Vec3{0.0f});
    }

    /// Runs `count` frames of one physics step each.
    void Steps(int count = 1) {
        for (int i = 0; i < count; ++i) {
            world.Step(world.PhysicsStep());
        }
    }

    /// A live object at `position` with a recorder.
    SceneObject& Object(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& object =
            parent != nullptr ? parent->CreateChild(name) : world.CreateObject(name);
        object.SetPosition(position);
        object.AddComponent<Recorder>().log = &log;
        return object;
    }

    SceneObject& Sphere(const std::string& name, Vec3 position, float radius, bool trigger,
                        SceneObject* parent = nullptr) {
        SceneObject& object = Object(name, position, parent);
        auto& sphere = object.AddComponent<SphereCollider>();
        sphere.radius = radius;
        sphere.isTrigger = trigger;
        return object;
    }

    SceneObject& Box(const std::string& name, Vec3 position, Vec3 size, bool trigger) {
        SceneObject& object = Object(name, position);
        auto& box = object.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return object;
    }

    static RigidBody& Body(SceneObject& object, bool kinematic = false) {
        auto& body = object.AddComponent<RigidBody>();
        body.SetKinematic(kinematic);
        return body;
    }

    World world;
    PhysicsWorld& physics = world.AddSystem(std::make_unique<PhysicsWorld>());
    std::vector<std::string> log;
};

}  // namespace kd::test
