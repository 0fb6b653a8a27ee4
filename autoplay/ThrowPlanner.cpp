/*
 * Turns what is seen into one throw, and a throw into a drag on the screen. Best weighs every
 * sight, plans a throw at each one and keeps the plan with the highest worth per second. Each plan
 * is scored against all targets, so things passed on the way count as well as the one aimed at.
 * Best fills targets_ and walls_ first, since PlanThrow and WorthAlong read them. DragFor uses
 * neither and works on a plan made elsewhere.
 */
#include "autoplay/ThrowPlanner.h"

#include <algorithm>
#include <cmath>
#include "platform/maths/Maths.h"

namespace kd {

namespace {

constexpr float kHeroDrag = 1.2f;       // how fast a thrown hero seems to slow down, per second
constexpr float kPathStep = 0.25f;      // units between the points a path is checked at
constexpr float kNearest = 0.3f;        // a sight nearer the hero than this is not aimed at
constexpr float kScreenMargin = 0.05f;  // of the screen's width, kept clear on either side
constexpr float kDragBand = 0.2f;       // drags keep within this fraction above and below the
                                        // screen's middle, clear of the buttons at the edges

float DistanceToSegment(Vec2 point, Vec2 from, Vec2 to) {
    const Vec2 along = to - from;
    const float lengthSquared = glm::dot(along, along);
    // Clamping keeps the nearest point between the two ends; a segment of no length is measured as
    // the point `from`.
    const float t = lengthSquared > 0.0f
                        ? std::clamp(glm::dot(point - from, along) / lengthSquared, 0.0f, 1.0f)
                        : 0.0f;
    return glm::distance(point, from + along * t);
}

float EnemyWorth(const Sight& enemy, const Fence& fence, const WorthRules& rules) {
    const float fromGate = glm::length(enemy.at) - rules.gateDistance;
    // Urgency is 1 at the gate or nearer and 0 from urgentDistance beyond it. With the default
    // rules an enemy 7.2 from the axis is 4 from the gate, so urgency is 0.5 and its worth 1 + 3 *
    // 0.5 = 2.5.
    const float urgency = std::clamp(1.0f - fromGate / rules.urgentDistance, 0.0f, 1.0f);
    return rules.enemy + rules.urgent * urgency +
           (enemy.kind == SightKind::Archer && fence.Inside(enemy.at) ? rules.shooter : 0.0f) +
           (enemy.kind == SightKind::Troll ? rules.troll : 0.0f);
}

}  // namespace

float WorthOf(const Sight& sight, const Fence& fence, const WorthRules& rules) {
    switch (sight.kind) {
        case SightKind::Coin:
            return rules.coin;
        case SightKind::Reward:
            return rules.reward;
        case SightKind::Mask:
            return rules.mask;
        default:
            return EnemyWorth(sight, fence, rules);
    }
}

Vec2 PathEnd(Vec2 from, Vec2 direction, float length, const Fence& walls, float castleClearance,
             bool& free) {
    const auto blocked = [&](Vec2 p) {
        const bool outside =
            glm::any(glm::lessThan(p, walls.min)) || glm::any(glm::greaterThan(p, walls.max));
        const bool castle = std::abs(p.x) < castleClearance && std::abs(p.y) < castleClearance;
        return outside || castle;
    };
    free = true;
    Vec2 last = from;
    // The bound runs one step past the length and the distance is capped, so the exact end is
    // checked too: a length of 0.6 is checked at 0.25, 0.5 and 0.6.
    for (float along = kPathStep; along < length + kPathStep; along += kPathStep) {
        const Vec2 p = from + direction * std::min(along, length);
        // Only a step from clear ground into blocked ground stops the path. A hero who already
        // stands too near a wall or the castle can therefore still be thrown out of there.
        if (blocked(p) && !blocked(last)) {
            free = false;
            return last;
        }
        last = p;
    }
    return last;
}

float LongestThrow(Vec2 screen, Vec2 direction, float maxDrag, float unitsPerPixel) {
    // The band lies on both sides of the middle, so a screen 800 pixels high leaves 800 * 2 * 0.2
    // = 320 for a vertical drag; at 0.04 units per pixel that is 12.8 units.
    const Vec2 room{screen.x * (1.0f - 2.0f * kScreenMargin), screen.y * 2.0f * kDragBand};
    float fit = maxDrag;
    // An axis the drag hardly moves along sets no limit, which also avoids dividing by zero.
    if (std::abs(direction.x) > 1e-4f) {
        fit = std::min(fit, room.x / std::abs(direction.x));
    }
    if (std::abs(direction.y) > 1e-4f) {
        fit = std::min(fit, room.y / std::abs(direction.y));
    }
    return fit * unitsPerPixel;
}

ThrowPlanner::ThrowPlanner(const WorthRules& worth, const ThrowRules& rules)
    : worth_(worth), rules_(rules) {
    targets_.reserve(256);
}

std::optional<Plan> ThrowPlanner::Best(Vec2 hero, std::span<const Sight> sights, const Fence& fence,
                                       Vec2 screen, float unitsPerPixel) {
    walls_ = fence.Shrunk(rules_.wallClearance);
    targets_.clear();
    for (const Sight& sight : sights) {
        targets_.push_back({sight.at, WorthOf(sight, fence, worth_)});
    }
    Plan best;
    for (const Target& target : targets_) {
        // A sight beyond the shrunk walls is aimed at from the nearest point the hero's centre may
        // reach; its worth still depends on its own position.
        const Vec2 aim = glm::clamp(target.at, walls_.min, walls_.max);
        const Vec2 to = aim - hero;
        const float distance = glm::length(to);
        // PlanThrow divides by this distance too, so a target at the hero's feet must be dropped
        // here.
        if (distance < kNearest) {
            continue;
        }
        const float longest = LongestThrow(screen, to / distance, rules_.maxDrag, unitsPerPixel);
        const Plan plan = PlanThrow(hero, aim, longest);
        // On equal scores the earlier sight wins, and a plan worth nothing never replaces the
        // empty one.
        if (plan.score > best.score) {
            best = plan;
        }
    }
    if (best.score <= 0.0f) {
        return std::nullopt;
    }
    return best;
}

Drag ThrowPlanner::DragFor(const Plan& plan, Vec2 screen, float unitsPerPixel) const {
    const float fits =
        LongestThrow(screen, plan.direction, rules_.maxDrag, unitsPerPixel) / unitsPerPixel;
    // A throw of 1 unit at 0.04 units per pixel would be 25 pixels, which the default minDrag
    // raises to 40.
    const float pixels = std::clamp(plan.length / unitsPerPixel, rules_.minDrag, fits);
    const Vec2 middle = screen * 0.5f;
    return {middle - plan.direction * pixels * 0.5f, middle + plan.direction * pixels * 0.5f,
            pixels};
}

Plan ThrowPlanner::PlanThrow(Vec2 hero, Vec2 target, float longest) const {
    const Vec2 to = target - hero;
    const float distance = glm::length(to);
    Plan plan;
    plan.direction = to / distance;
    plan.length = std::min(distance + rules_.overshoot, longest);
    const Vec2 end =
        PathEnd(hero, plan.direction, plan.length, walls_, rules_.castleClearance, plan.free);
    // Worth is counted only as far as the path gets, so things behind the wall or castle that
    // stops it add nothing unless within reach of that end.
    const float worth = WorthAlong(hero, end);
    // Time grows more slowly than length, so a long throw past several things can beat a short one
    // at a single thing. It is taken from the planned length even when the path ends early.
    const float slowing = maths::Log(1.0f + plan.length * kHeroDrag / std::sqrt(2.0f)) / kHeroDrag;
    plan.score = worth / (rules_.throwOverheadSeconds + slowing);
    return plan;
}

float ThrowPlanner::WorthAlong(Vec2 from, Vec2 to) const {
    float worth = 0.0f;
    for (const Target& target : targets_) {
        if (DistanceToSegment(target.at, from, to) < rules_.reach) {
            worth += target.worth;
        }
    }
    return worth;
}

}  // namespace kd
