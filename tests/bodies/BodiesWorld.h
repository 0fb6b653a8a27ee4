#pragma once
// A small world for the figures and ragdolls: physics with gravity, the game's animation sets,
// a seeded generator. One frame is one physics step of 0.02 s.
//
// A character here is the game's shape of one: a root with a CharacterManager, the animated
// Body (Hips / Torso / Head, ArmL, ArmR; Hips / LegL, LegR) and a Ragdoll that mirrors it, a
// box body per part, each limb on a joint to its parent part and driven by a
// RagdollLimbsController, the ragdoll's root (the hips) the spine.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enemies/CharacterManager.h"
#include "enemies/RagdollLimbsController.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/GameAnimations.h"

namespace kd::test {

inline constexpr float kStep = 0.02f;

/// A box body on `object`: dynamic unless `kinematic`.
inline RigidBody& BoxBody(SceneObject& object, Vec3 size, bool kinematic = false) {
    object.AddComponent<BoxCollider>().size = size;
    auto& body = object.AddComponent<RigidBody>();
    body.SetKinematic(kinematic);
    return body;
}

/// A ragdoll limb under `parent`, mirroring `target`, on a joint to `parent`'s body.
inline RagdollLimbsController& Limb(SceneObject& parent, SceneObject& target,
                                    float spring = 60.0f) {
    SceneObject& limb = parent.CreateChild(target.Name());
    limb.SetLocalPosition(target.LocalPosition());
    limb.SetLocalRotation(target.LocalRotation());
    BoxBody(limb, Vec3{0.12f});
    auto& joint = limb.AddComponent<Joint>();
    joint.connectedBody = Ref<RigidBody>(parent.GetComponent<RigidBody>());
    joint.spring = spring;
    joint.damper = spring / 10.0f;
    auto& copier = limb.AddComponent<RagdollLimbsController>();
    copier._targetLimbs = ObjectRef(&target);
    return copier;
}

/// The parts the game's clips move, each under the one before it that it names as parent.
struct Part {
    const char* name;
    const char* parent;  // "" for the root of the figure
    Vec3 position;
};
inline constexpr Part kParts[] = {
    {"Hips", "", {0.0f, 0.9f, 0.0f}},        {"Torso", "Hips", {0.0f, 0.1f, 0.0f}},
    {"Head", "Torso", {0.0f, 0.5f, 0.0f}},   {"ArmL", "Torso", {-0.28f, 0.4f, 0.0f}},
    {"ArmR", "Torso", {0.28f, 0.4f, 0.0f}},  {"LegL", "Hips", {-0.12f, -0.05f, 0.0f}},
    {"LegR", "Hips", {0.12f, -0.05f, 0.0f}},
};

inline SceneObject& FindPart(SceneObject& figure, std::string_view name) {
    if (figure.Name() == name) {
        return figure;
    }
    for (std::size_t i = 0; i < figure.ChildCount(); ++i) {
        if (SceneObject* found = &FindPart(figure.Child(i), name); found->Name() == name) {
            return *found;
        }
    }
    return figure;
}

/// A figure of the parts under `parent`, playing `set` (its Animator switched on).
inline Animator& Figure(World& world, const std::string& set, SceneObject* parent = nullptr) {
    SceneObject& body =
        parent != nullptr ? parent->CreateChild("Body") : world.CreateObject("Body");
    for (const Part& part : kParts) {
        SceneObject& under = part.parent[0] == '\0' ? body : FindPart(body, part.parent);
        under.CreateChild(part.name).SetLocalPosition(part.position);
    }
    Animator& animator = body.AddComponent<Animator>();
    animator.animationSet = set;
    return animator;
}

/// A character standing at `at` in `world`; its ragdoll hidden, as the game's data keeps it.
/// `crowned`: the body's head and the ragdoll's carry a "Crown" each.
inline CharacterManager& Character(World& world, Vec3 at = Vec3{0.0f}, bool crowned = false) {
    // Built whole before it goes live, as a scene load or a copy makes it.
    SceneObject& root = world.CreateObject("Character");
    root.SetActive(false);
    root.SetPosition(at);
    auto& character = root.AddComponent<CharacterManager>();
    SceneObject& body = Figure(world, "Body", &root).Object();
    SceneObject& hips = FindPart(body, "Hips");
    SceneObject& torsoTarget = FindPart(body, "Torso");
    SceneObject& ragdoll = root.CreateChild("Ragdoll");
    ragdoll.SetActive(false);
    ragdoll.SetLocalPosition(hips.LocalPosition());
    BoxBody(ragdoll, Vec3{0.3f, 0.2f, 0.2f}, true);
    auto& spine = ragdoll.AddComponent<RagdollLimbsController>();
    spine._targetLimbs = ObjectRef(&hips);
    spine._isSpine = true;
    SceneObject& torso = Limb(ragdoll, torsoTarget).Object();
    for (const char* part : {"Head", "ArmL", "ArmR"}) {
        Limb(torso, FindPart(body, part));
    }
    for (const char* part : {"LegL", "LegR"}) {
        Limb(ragdoll, FindPart(body, part));
    }
    if (crowned) {
        FindPart(body, "Head").CreateChild("Crown");
        FindPart(ragdoll, "Head").CreateChild("Crown");
    }
    character._body = ObjectRef(&body);
    character._ragdoll = ObjectRef(&ragdoll);
    root.SetActive(true);
    return character;
}

class BodiesWorld {
public:
    explicit BodiesWorld(std::uint64_t seed = 1)
        : physics(world.AddSystem(std::make_unique<PhysicsWorld>())) {
        world.Rng().Seed(seed);
        world.AddSystem(std::make_unique<AnimationSystem>(GameAnimations()));
    }

    void Steps(int count = 1) {
        for (int i = 0; i < count; ++i) {
            world.Step(kStep);
        }
    }
    void StepFor(double seconds) { Steps(static_cast<int>(seconds / kStep + 0.5)); }
    CharacterManager& Character(Vec3 at = Vec3{0.0f}, bool crowned = false) {
        return test::Character(world, at, crowned);
    }

    World world;
    PhysicsWorld& physics;
};

}  // namespace kd::test
