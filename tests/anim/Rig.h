#pragma once
// A test body with the parts the game's clips move, and a world that can animate it.

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/World.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "tests/support/GameAnimations.h"

namespace kd::test {

inline AnimationSystem& AddAnimation(World& world) {
    return world.AddSystem(std::make_unique<AnimationSystem>(GameAnimations()));
}

/// Body (origin at the feet) / Hips / Torso / Head, ArmL, ArmR; Hips / LegL, LegR.
inline SceneObject& MakeBody(SceneObject& body) {
    SceneObject& hips = body.CreateChild("Hips");
    hips.SetLocalPosition({0.0f, 0.9f, 0.0f});
    SceneObject& torso = hips.CreateChild("Torso");
    torso.SetLocalPosition({0.0f, 0.1f, 0.0f});
    torso.CreateChild("Head").SetLocalPosition({0.0f, 0.5f, 0.0f});
    torso.CreateChild("ArmL").SetLocalPosition({-0.28f, 0.4f, 0.0f});
    torso.CreateChild("ArmR").SetLocalPosition({0.28f, 0.4f, 0.0f});
    hips.CreateChild("LegL").SetLocalPosition({-0.12f, -0.05f, 0.0f});
    hips.CreateChild("LegR").SetLocalPosition({0.12f, -0.05f, 0.0f});
    return body;
}

inline Animator& AnimatedBody(World& world, const std::string& set, SceneObject* parent = nullptr) {
    SceneObject& body =
        parent != nullptr ? parent->CreateChild("Body") : world.CreateObject("Body");
    MakeBody(body);
    Animator& animator = body.AddComponent<Animator>();
    animator.animationSet = set;
    return animator;
}

inline constexpr double kFrame = 1.0 / 60.0;

inline void StepFor(World& world, double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
        world.Step(kFrame);
    }
}

}  // namespace kd::test
