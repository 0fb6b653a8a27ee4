#pragma once
// The built-in player: it plays as a person does, from what a person sees — the hero, the
// enemies, coins and the mask on the field, and the buttons shown on the screen — and acts only
// through the pointer: drags that throw the hero, and taps on shown buttons. All its rules of
// play are in this class; it reads no game state that the screen does not show.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace kd {

class Button;
class SceneObject;
class World;

class Autoplayer {
public:
    /// Tunable rules of play.
    struct Rules {
        float pixelsPerUnit = 30.0f;   ///< drag length per world unit to the target
        float minDrag = 60.0f;         ///< shortest drag, pixels
        float maxDrag = 500.0f;        ///< longest drag that still adds force, pixels
        float stillSpeed = 1.2f;       ///< units per second under which the hero can be thrown
        int framesBetweenActions = 6;  ///< a person's reaction time
    };

    Autoplayer() = default;
    explicit Autoplayer(Rules rules) : rules_(rules) {}

    /// Looks at the screen and feeds this frame's pointer events. Call before each frame.
    void Act(World& world);

private:
    enum class Phase { Looking, Dragging, Releasing, TapReleasing };

    bool TapAButton(World& world);
    bool ThrowTheHero(World& world, const SceneObject& hero);
    std::optional<Vec3> ChooseTarget(const World& world, Vec3 hero) const;
    void UpdateHeroSpeed(const World& world, const SceneObject& hero);
    Vec2 DragStart(const World& world) const;
    const std::vector<SceneObject*>& Shown(const World& world, std::string_view tag) const;

    Rules rules_;
    Phase phase_ = Phase::Looking;
    Vec2 pointer_{0.0f};
    Vec2 dragEnd_{0.0f};
    int wait_ = 0;
    std::optional<Vec3> lastHeroPosition_;
    float heroSpeed_ = 0.0f;
    mutable std::vector<SceneObject*> seen_;  // reused: looking allocates nothing per frame
};

}  // namespace kd
