#include "autoplay/Autoplayer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace kd {

namespace {

// What to tap, most wanted first: go on after a win, buy what is offered, open the shop.
constexpr std::array<std::string_view, 5> kWantedButtons{
    "GameManager.NextGame", "CastleManager.UpgradeCastle", "HeroMovementController.UpgradeWeapon",
    "GameManager.UpgradeOpen", "GameManager.RestartGame"};

bool Offers(const Button& button, std::string_view operation) {
    return std::find(button.onClick.begin(), button.onClick.end(), operation) !=
           button.onClick.end();
}

// The shown button that offers `operation`, with its screen centre.
const Button* FindShownButton(World& world, const SceneObject& object, std::string_view operation,
                              Vec2& centre) {
    if (!object.IsLive()) {
        return nullptr;
    }
    const Button* button = object.GetComponent<Button>();
    const Widget* widget = object.GetComponent<Widget>();
    UiSystem* ui = world.FindSystem<UiSystem>();
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    if (button != nullptr && widget != nullptr && button->interactable &&
        Offers(*button, operation) && ui != nullptr && ui->ScreenBounds(world, *widget, min, max)) {
        centre = (min + max) * 0.5f;
        return button;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (const Button* found = FindShownButton(world, object.Child(i), operation, centre)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

const std::vector<SceneObject*>& Autoplayer::Shown(const World& world, std::string_view tag) const {
    seen_.clear();
    world.FindWithTag(tag, seen_);
    return seen_;
}

void Autoplayer::Act(World& world) {
    Pointer& pointer = world.Input();
    const std::vector<SceneObject*>& heroes = Shown(world, "Hero");
    SceneObject* hero = heroes.empty() ? nullptr : heroes.front();
    if (hero != nullptr) {
        UpdateHeroSpeed(world, *hero);
    }
    switch (phase_) {
        case Phase::Dragging:
            pointer.Move(dragEnd_);
            phase_ = Phase::Releasing;
            return;
        case Phase::Releasing:
            pointer.Release(dragEnd_);
            phase_ = Phase::Looking;
            wait_ = rules_.framesBetweenActions;
            return;
        case Phase::TapReleasing:
            pointer.Release(pointer_);
            phase_ = Phase::Looking;
            wait_ = rules_.framesBetweenActions;
            return;
        case Phase::Looking:
            break;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (TapAButton(world)) {
        return;
    }
    if (hero != nullptr) {
        ThrowTheHero(world, *hero);
    }
}

bool Autoplayer::TapAButton(World& world) {
    for (const std::string_view operation : kWantedButtons) {
        for (std::size_t i = 0; i < world.RootCount(); ++i) {
            Vec2 centre{0.0f};
            if (FindShownButton(world, world.RootAt(i), operation, centre) != nullptr) {
                pointer_ = centre;
                world.Input().Press(centre);
                phase_ = Phase::TapReleasing;
                return true;
            }
        }
    }
    return false;
}

void Autoplayer::UpdateHeroSpeed(const World& world, const SceneObject& hero) {
    const Vec3 position = hero.Position();
    const float dt = world.DeltaTime();
    if (lastHeroPosition_ && dt > 0.0f) {
        heroSpeed_ = glm::length(position - *lastHeroPosition_) / dt;
    }
    lastHeroPosition_ = position;
}

// The mask first (it wins the level), then the nearest coin, then the enemy nearest the castle.
std::optional<Vec3> Autoplayer::ChooseTarget(const World& world, Vec3 hero) const {
    if (const auto& masks = Shown(world, "Mask"); !masks.empty()) {
        return masks.front()->Position();
    }
    std::optional<Vec3> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const std::string_view pickup : {"Coin", "Reward"}) {
        for (const SceneObject* object : Shown(world, pickup)) {
            const float distance = glm::distance(object->Position(), hero);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = object->Position();
            }
        }
    }
    if (best) {
        return best;
    }
    for (const std::string_view tag : {"Enemy0", "Enemy1", "Enemy2"}) {
        for (const SceneObject* enemy : Shown(world, tag)) {
            const Vec3 p = enemy->Position();
            const float toCastle = glm::length(Vec2{p.x, p.z});
            if (toCastle < bestDistance) {
                bestDistance = toCastle;
                best = p;
            }
        }
    }
    return best;
}

Vec2 Autoplayer::DragStart(const World& world) const {
    // Low in the middle of the screen, clear of the buttons along the edges.
    const Vec2 screen = world.ScreenSize();
    return {screen.x * 0.5f, screen.y * 0.45f};
}

bool Autoplayer::ThrowTheHero(World& world, const SceneObject& hero) {
    if (heroSpeed_ > rules_.stillSpeed) {
        return false;
    }
    const Vec3 position = hero.Position();
    const std::optional<Vec3> target = ChooseTarget(world, position);
    if (!target) {
        return false;
    }
    const Vec2 toTarget{target->x - position.x, target->z - position.z};
    const float distance = glm::length(toTarget);
    if (distance < 0.01f) {
        return false;
    }
    // The screen's x is the world's x and the screen's y the world's z, so a drag points where
    // the hero goes.
    const float length =
        std::clamp(distance * rules_.pixelsPerUnit, rules_.minDrag, rules_.maxDrag);
    const Vec2 start = DragStart(world);
    dragEnd_ = start + toTarget / distance * length;
    world.Input().Press(start);
    phase_ = Phase::Dragging;
    return true;
}

}  // namespace kd
