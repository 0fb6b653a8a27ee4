#pragma once
// What a person new to the game throws the hero at: the mask once it lies on the ground; else
// the enemy nearest the castle when one has come close to it; else whatever lies nearest the
// hero. No weighing of paths: one thing at a time, the thing that catches the eye. With nothing
// in sight and the tutorial's hint asking for a throw, it tries one into the open field, away
// from the castle. With the castle in the way it throws past one of its corners first, as
// anyone does once the hero has bounced off the walls. Distances are on the ground; the castle
// stands on the axis.

#include <optional>
#include <span>

#include "autoplay/FieldView.h"
#include "autoplay/ThrowPlanner.h"

namespace kd {

/// Tunable eye of the novice.
struct AimRules {
    float threatDistance = 10.0f;  ///< an enemy this near the castle draws the eye first
    float nearest = 0.3f;          ///< a sight nearer the hero than this is not aimed at
    float practiceReach = 6.0f;    ///< how far a try into the open field aims from the hero
    float castleBerth = 0.8f;      ///< how far past the castle's cleared square a detour aims
};

/// Where the novice standing at `hero` aims among `sights`; none when nothing is in sight.
std::optional<Vec2> NoviceTarget(Vec2 hero, std::span<const Sight> sights, const AimRules& rules);

/// Where a try throw from `hero` aims when nothing is in sight: `practiceReach` on, away from the
/// castle (toward the camera's side when the hero stands on the axis).
Vec2 OpenField(Vec2 hero, const AimRules& rules);

/// `target` when it lies in the castle's square of half side `castleClearance` or the way to it
/// from `hero` inside `walls` is clear of that square; else the corner past that square,
/// `castleBerth` out, that is reached clear of it and makes the shorter way on to `target`,
/// leaving out one the hero stands at (within twice the berth).
Vec2 AroundTheCastle(Vec2 hero, Vec2 target, const Fence& walls, float castleClearance,
                     const AimRules& rules);

}  // namespace kd
