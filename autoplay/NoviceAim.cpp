/*
 * Chooses a point on the ground to throw at and bends the way to it around the castle, which sits
 * at the origin. NoviceTarget picks among the sights through Least, OpenField gives a point that
 * needs no sight, and AroundTheCastle keeps the point it is given or swaps it for a corner.
 * Nothing is stored between calls.
 */
#include "autoplay/NoviceAim.h"

#include <cmath>
#include <limits>

namespace kd {

namespace {

// The sight for which `distance` is least among those `wanted`, apart from any under the hero.
template <class Wanted, class Distance>
const Sight* Least(Vec2 hero, std::span<const Sight> sights, float nearest, Wanted wanted,
                   Distance distance) {
    const Sight* best = nullptr;
    float least = std::numeric_limits<float>::max();
    for (const Sight& sight : sights) {
        if (!wanted(sight) || glm::length(sight.at - hero) < nearest) {
            continue;
        }
        // Strictly less, so of two sights equally far the earlier one in the span wins.
        if (const float d = distance(sight); d < least) {
            least = d;
            best = &sight;
        }
    }
    return best;
}

bool ClearWay(Vec2 from, Vec2 to, const Fence& walls, float castleClearance) {
    const float length = glm::length(to - from);
    // Too short to yield a direction: the division below needs a length well above zero.
    if (length < 1e-4f) {
        return true;
    }
    bool free = true;
    PathEnd(from, (to - from) / length, length, walls, castleClearance, free);
    return free;
}

}  // namespace

std::optional<Vec2> NoviceTarget(Vec2 hero, std::span<const Sight> sights, const AimRules& rules) {
    const auto fromHero = [hero](const Sight& s) { return glm::length(s.at - hero); };
    const auto fromCastle = [](const Sight& s) { return glm::length(s.at); };
    const Sight* mask = Least(
        hero, sights, rules.nearest, [](const Sight& s) { return s.kind == SightKind::Mask; },
        fromHero);
    if (mask != nullptr) {
        return mask->at;
    }
    const Sight* threat = Least(
        hero, sights, rules.nearest, [](const Sight& s) { return IsEnemy(s.kind); }, fromCastle);
    // The limit is inclusive: with the default of 10, an enemy at (6, 8) is exactly 10 from the
    // castle and is chosen.
    if (threat != nullptr && fromCastle(*threat) <= rules.threatDistance) {
        return threat->at;
    }
    const Sight* nearest = Least(
        hero, sights, rules.nearest, [](const Sight&) { return true; }, fromHero);
    if (nearest != nullptr) {
        return nearest->at;
    }
    return std::nullopt;
}

Vec2 OpenField(Vec2 hero, const AimRules& rules) {
    const float fromCastle = glm::length(hero);
    // Near the axis there is no usable direction to normalise, hence the fixed one. A hero at (3,
    // 4) is 5 out, so away is (0.6, 0.8) and a reach of 6 aims at (6.6, 8.8).
    const Vec2 away = fromCastle > rules.nearest ? hero / fromCastle : Vec2{0.0f, -1.0f};
    return hero + away * rules.practiceReach;
}

Vec2 AroundTheCastle(Vec2 hero, Vec2 target, const Fence& walls, float castleClearance,
                     const AimRules& rules) {
    const bool atTheWalls =
        std::abs(target.x) < castleClearance && std::abs(target.y) < castleClearance;
    if (atTheWalls || ClearWay(hero, target, walls, castleClearance)) {
        return target;  // what stands at the castle's walls is aimed at straight
    }
    // With a clearance of 3 and a berth of 0.8 the corners lie 3.8 out on both axes, beyond the
    // square that the way must avoid.
    const float out = castleClearance + rules.castleBerth;
    Vec2 best = target;
    float shortest = std::numeric_limits<float>::max();
    for (const Vec2 corner : {Vec2{out, out}, Vec2{-out, out}, Vec2{out, -out}, Vec2{-out, -out}}) {
        const float toCorner = glm::length(corner - hero);
        const float way = toCorner + glm::length(target - corner);
        // The corner it stands at already is no way on: the next one along the walls is.
        const bool there = toCorner < 2.0f * rules.castleBerth;
        if (!there && way < shortest && ClearWay(hero, corner, walls, castleClearance)) {
            shortest = way;
            best = corner;
        }
    }
    // Still the target itself when no corner qualifies.
    return best;
}

}  // namespace kd
