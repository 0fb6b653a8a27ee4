#include "autoplay/NoviceAim.h"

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
        if (const float d = distance(sight); d < least) {
            least = d;
            best = &sight;
        }
    }
    return best;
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
    const Vec2 away = fromCastle > rules.nearest ? hero / fromCastle : Vec2{0.0f, -1.0f};
    return hero + away * rules.practiceReach;
}

}  // namespace kd
