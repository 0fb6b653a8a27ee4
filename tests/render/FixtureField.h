#pragma once
// The fixture field: ground, border, castle, attack ring, camera and light, and a character
// template (a soldier of eight parts with a blob shadow) to copy. Render tests and the render
// benchmark share it, so the benchmark measures the same kind of scene the tests look at.

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/Camera.h"
#include "platform/World.h"
#include "platform/graphics/BlobShadow.h"
#include "platform/graphics/DirectionalLight.h"
#include "platform/graphics/MeshRenderer.h"

namespace kd::test {

inline SceneObject& AddPart(SceneObject& parent, const char* name, Shape shape, Vec3 position,
                            Vec3 size, Color color) {
    SceneObject& part = parent.CreateChild(name);
    part.SetLocalPosition(position);
    part.AddComponent<MeshRenderer>(shape, size, color);
    return part;
}

/// Ground, border, castle, ring, light and a main camera looking down at the castle.
inline void BuildField(World& world) {
    SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetPosition({0.0f, 24.0f, -19.0f});
    camera.SetEulerAngles({52.0f, 0.0f, 0.0f});
    Camera& view = camera.AddComponent<Camera>();
    view.fieldOfView = 60.0f;
    view.clearColor = {0.53f, 0.75f, 0.92f, 1.0f};

    SceneObject& sun = world.CreateObject("Light");
    sun.SetEulerAngles({55.0f, -35.0f, 0.0f});
    sun.AddComponent<DirectionalLight>();

    SceneObject& field = world.CreateObject("Field");
    AddPart(field, "Ground", Shape::Plane, {0.0f, 0.0f, 0.0f}, {40.0f, 1.0f, 40.0f},
            {0.42f, 0.7f, 0.33f, 1.0f});
    for (int side = 0; side < 4; ++side) {
        const float s = side % 2 == 0 ? 1.0f : -1.0f;
        const Vec3 at = side < 2 ? Vec3{19.5f * s, 0.5f, 0.0f} : Vec3{0.0f, 0.5f, 19.5f * s};
        const Vec3 size = side < 2 ? Vec3{1.0f, 1.0f, 40.0f} : Vec3{40.0f, 1.0f, 1.0f};
        AddPart(field, "Border", Shape::Box, at, size, {0.55f, 0.42f, 0.3f, 1.0f}).SetTag("Border");
    }
    SceneObject& ring = AddPart(field, "Attack Circle", Shape::Ring, {0.0f, 0.03f, 0.0f},
                                {1.0f, 0.05f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    ring.SetLocalScale({12.0f, 1.0f, 12.0f});
    ring.GetComponent<MeshRenderer>()->innerRadius = 0.93f;

    SceneObject& castle = world.CreateObject("Castle");
    castle.SetTag("Castle");
    const Color stone{0.78f, 0.76f, 0.72f, 1.0f};
    const Color roof{0.75f, 0.25f, 0.2f, 1.0f};
    AddPart(castle, "Keep", Shape::Box, {0.0f, 1.5f, 0.0f}, {3.0f, 3.0f, 3.0f}, stone);
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 == 0 ? -1.7f : 1.7f;
        const float z = i < 2 ? -1.7f : 1.7f;
        AddPart(castle, "Tower", Shape::Cylinder, {x, 2.0f, z}, {1.2f, 4.0f, 1.2f}, stone);
        AddPart(castle, "Roof", Shape::Cone, {x, 4.6f, z}, {1.5f, 1.2f, 1.5f}, roof);
    }
}

/// A detached soldier template: body, head, helmet, arms, legs, sword; a blob shadow.
inline std::unique_ptr<SceneObject> MakeSoldierTemplate() {
    auto soldier = std::make_unique<SceneObject>("Soldier");
    soldier->SetTag("Enemy0");
    soldier->AddComponent<BlobShadow>(0.6f);
    const Color cloth{0.25f, 0.3f, 0.65f, 1.0f};
    const Color skin{0.95f, 0.78f, 0.62f, 1.0f};
    const Color metal{0.7f, 0.72f, 0.78f, 1.0f};
    SceneObject& body =
        AddPart(*soldier, "Body", Shape::Capsule, {0.0f, 0.95f, 0.0f}, {0.6f, 0.9f, 0.45f}, cloth);
    AddPart(body, "Head", Shape::Sphere, {0.0f, 0.72f, 0.0f}, Vec3{0.45f}, skin);
    AddPart(body, "Helmet", Shape::Cone, {0.0f, 1.02f, 0.0f}, {0.42f, 0.3f, 0.42f}, metal);
    AddPart(body, "Arm L", Shape::Box, {-0.38f, 0.05f, 0.0f}, {0.16f, 0.6f, 0.16f}, cloth);
    SceneObject& arm =
        AddPart(body, "Arm R", Shape::Box, {0.38f, 0.05f, 0.0f}, {0.16f, 0.6f, 0.16f}, cloth);
    AddPart(arm, "Sword", Shape::Box, {0.0f, -0.2f, 0.45f}, {0.06f, 0.08f, 0.9f}, metal);
    AddPart(*soldier, "Leg L", Shape::Box, {-0.15f, 0.3f, 0.0f}, {0.18f, 0.6f, 0.2f}, cloth);
    AddPart(*soldier, "Leg R", Shape::Box, {0.15f, 0.3f, 0.0f}, {0.18f, 0.6f, 0.2f}, cloth);
    return soldier;
}

/// `count` copies of `original` on rings round the castle, each facing it.
inline void AddCopies(World& world, const SceneObject& original, int count) {
    for (int i = 0; i < count; ++i) {
        const float ring = 5.0f + static_cast<float>(i % 12);
        const float angle = static_cast<float>(i) * 2.39996f;  // the golden angle spreads them
        const Vec3 at{ring * std::cos(angle), 0.0f, ring * std::sin(angle)};
        SceneObject& copy = world.Instantiate(original, at, IdentityRotation());
        copy.LookAt({0.0f, 0.0f, 0.0f});
    }
}

}  // namespace kd::test
