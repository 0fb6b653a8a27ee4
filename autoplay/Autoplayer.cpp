#include "autoplay/Autoplayer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/maths/Maths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace kd {

namespace {

// What to tap, most wanted first: go on after a win, buy what is offered, open the shop, close
// a shop that offers nothing, use an ability, start again after a loss, resume a pause.
constexpr std::array<std::string_view, 10> kWantedButtons{"GameManager.NextGame",
                                                          "CastleManager.UpgradeCastle",
                                                          "HeroMovementController.UpgradeWeapon",
                                                          "GameManager.UpgradeOpen",
                                                          "GameManager.UpgradeClose",
                                                          "AbilityManager.Shock",
                                                          "AbilityManager.Vacuum",
                                                          "AbilityManager.ComboAttack",
                                                          "GameManager.RestartGame",
                                                          "PauseController.Resume"};

constexpr int kFramesBetweenSearches = 30;
constexpr int kBuyCastle = 1;  // ranks in kWantedButtons
constexpr int kBuySword = 2;
constexpr int kOpenShop = 3;
constexpr int kCloseShop = 4;
constexpr int kShock = 5;
constexpr int kVacuum = 6;
constexpr int kCombo = 7;
constexpr float kHeroDrag = 1.2f;       // how fast a thrown hero seems to slow down, per second
constexpr float kLyingHeight = 1.5f;    // a pickup below this lies on the ground (or lands soon)
constexpr float kPathStep = 0.25f;      // units between the points a path is checked at
constexpr float kLearningRate = 0.5f;   // weight of the newest throw in the learnt throw length
constexpr float kScreenMargin = 0.05f;  // of the screen's width, kept clear on either side
constexpr float kDragBand = 0.2f;       // drags keep within this fraction above and below the
                                        // screen's middle, clear of the buttons at the edges

}  // namespace

Autoplayer::Kind Autoplayer::KindOf(const SceneObject& object) {
    const std::string& tag = object.Tag();
    if (tag == "Enemy0") {
        return Kind::Soldier;
    }
    if (tag == "Enemy1") {
        return Kind::Archer;
    }
    if (tag == "Enemy2") {
        return Kind::Troll;
    }
    if (tag == "Coin") {
        return Kind::Coin;
    }
    if (tag == "Reward") {
        return Kind::Reward;
    }
    if (tag == "Mask") {
        return Kind::Mask;
    }
    return Kind::Other;
}

// The number a label on `object` or under it shows ("$120", "85"), or -1.
int Autoplayer::ShownNumber(const SceneObject* object) {
    if (object == nullptr) {
        return -1;
    }
    if (const Label* label = object->GetComponent<Label>()) {
        const std::string& text = label->text;
        const std::size_t digits = text.find_first_of("0123456789");
        if (digits != std::string::npos) {
            int value = 0;
            for (std::size_t i = digits; i < text.size() && std::isdigit(text[i]) != 0; ++i) {
                value = value * 10 + (text[i] - '0');
            }
            return value;
        }
    }
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        if (const int value = ShownNumber(&object->Child(i)); value >= 0) {
            return value;
        }
    }
    return -1;
}

bool Autoplayer::IsEnemy(Kind kind) {
    return kind == Kind::Soldier || kind == Kind::Archer || kind == Kind::Troll;
}

bool Autoplayer::IsPickup(Kind kind) {
    return kind == Kind::Coin || kind == Kind::Reward;
}

namespace {

int RankOf(const Button& button) {
    for (std::size_t rank = 0; rank < kWantedButtons.size(); ++rank) {
        if (std::find(button.onClick.begin(), button.onClick.end(), kWantedButtons[rank]) !=
            button.onClick.end()) {
            return static_cast<int>(rank);
        }
    }
    return -1;
}

// A fallen enemy plays its death on screen; a troll just hit flinches, and a hero thrown at it
// then would pass through it.
bool FallenOrFlinching(const SceneObject& enemy) {
    const Animator* animator = enemy.GetComponentInChildren<Animator>();
    return animator != nullptr &&
           (animator->CurrentState() == "Death" || animator->CurrentState() == "Damage");
}

Vec2 Ground(Vec3 p) {
    return {p.x, p.z};
}

float DistanceToSegment(Vec2 point, Vec2 from, Vec2 to) {
    const Vec2 along = to - from;
    const float lengthSquared = glm::dot(along, along);
    const float t = lengthSquared > 0.0f
                        ? std::clamp(glm::dot(point - from, along) / lengthSquared, 0.0f, 1.0f)
                        : 0.0f;
    return glm::distance(point, from + along * t);
}

// Tagged things are seen whole: nothing below a tagged object is collected.
void CollectTagged(const SceneObject& object, std::vector<const SceneObject*>& out) {
    if (!object.Tag().empty()) {
        out.push_back(&object);
        return;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        CollectTagged(object.Child(i), out);
    }
}

template <class Fn>
void ForEachObject(const SceneObject& object, Fn& fn) {
    fn(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        ForEachObject(object.Child(i), fn);
    }
}

}  // namespace

void Autoplayer::Reserve() {
    buttons_.reserve(16);
    sights_.reserve(256);
    tagged_.reserve(512);
    unitsPerPixel_ = rules_.firstUnitsPerPixel;
}

void Autoplayer::Act(World& world) {
    FollowHero(world);
    Pointer& pointer = world.Input();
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
            pointer.Release(tapAt_);
            phase_ = Phase::Looking;
            wait_ = rules_.framesBetweenActions;
            noThrowBefore_ = world.Time() + rules_.tapLockSeconds;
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
    if (heroSeen_ && heroSpeed_ <= rules_.stillSpeed && world.Time() >= noThrowBefore_ &&
        !ThrowTheHero(world)) {
        wait_ = rules_.framesBetweenActions;  // nothing worth a throw: look again a moment later
    }
}

void Autoplayer::FollowHero(World& world) {
    SceneObject* hero = hero_.Get();
    if (hero == nullptr || !hero->IsLive()) {
        heroSeen_ = false;
        trackNext_ = 0;
        lastThrow_.pending = false;
        if (world.FrameCount() % kFramesBetweenSearches != 0) {
            return;
        }
        Look(world);
        hero = hero_.Get();
        if (hero == nullptr || !hero->IsLive()) {
            return;
        }
        boughtCastle_ = false;  // a new scene: a new level or a new try
        boughtSword_ = false;
        finishingPrice_ = -1;
        shutShopMoney_ = -1;
    }
    // Over a few frames: a frame without a physics step shows the hero standing still.
    const Track now{hero->Position(), world.Time()};
    const Track& then = track_[trackNext_];
    heroSpeed_ = heroSeen_ && now.time > then.time ? glm::length(now.position - then.position) /
                                                         static_cast<float>(now.time - then.time)
                                                   : std::numeric_limits<float>::max();
    track_[trackNext_] = now;
    trackNext_ = (trackNext_ + 1) % track_.size();
    heroSeen_ = heroSeen_ || trackNext_ == 0;
}

void Autoplayer::FindButtons(World& world) {
    buttons_.clear();
    buttonsSearched_ = true;
    buttonsSearchedAt_ = world.FrameCount();
    auto add = [this](const SceneObject& object) {
        if (object.Name() == rules_.moneyCounter && object.GetComponent<Label>() != nullptr) {
            money_ = ObjectRef(&object);
        }
        if (const Button* button = object.GetComponent<Button>()) {
            if (const int rank = RankOf(*button); rank >= 0) {
                buttons_.push_back({ObjectRef(&object), rank});
            }
        }
    };
    for (std::size_t i = 0; i < world.RootCount(); ++i) {
        ForEachObject(world.RootAt(i), add);
    }
    std::stable_sort(buttons_.begin(), buttons_.end(),
                     [](const KnownButton& a, const KnownButton& b) { return a.rank < b.rank; });
}

bool Autoplayer::TapAButton(World& world) {
    const bool stale = std::any_of(buttons_.begin(), buttons_.end(),
                                   [](const KnownButton& known) { return !known.object; });
    const bool due = world.FrameCount() >= buttonsSearchedAt_ + kFramesBetweenSearches;
    if (!buttonsSearched_ || stale || (buttons_.empty() && due)) {
        FindButtons(world);
    }
    UiSystem* ui = world.FindSystem<UiSystem>();
    if (ui == nullptr) {
        return false;
    }
    for (const KnownButton& known : buttons_) {
        const SceneObject* object = known.object.Get();
        if (object == nullptr || !object->IsLive()) {
            continue;
        }
        const Button* button = object->GetComponent<Button>();
        const Widget* widget = object->GetComponent<Widget>();
        Vec2 min{0.0f};
        Vec2 max{0.0f};
        if (button == nullptr || widget == nullptr || !button->interactable ||
            !ui->ScreenBounds(world, *widget, min, max)) {
            continue;
        }
        const Vec2 centre = (min + max) * 0.5f;
        if (ui->ButtonAt(world, centre) != button || !Wanted(known.rank, *object) ||
            !AbilityPays(world, known.rank)) {
            continue;  // covered by a screen in front of it, or not worth it yet
        }
        boughtCastle_ = boughtCastle_ || known.rank == kBuyCastle;
        boughtSword_ = boughtSword_ || known.rank == kBuySword;
        tapAt_ = centre;
        world.Input().Press(centre);
        phase_ = Phase::TapReleasing;
        return true;
    }
    return false;
}

// The level's last purchase waits until the money left after it finishes the level, so the
// mask drops at the next coin. A shop closed with nothing bought stays shut until the money
// changes: its button may stay up for a kind already at the level's limit.
bool Autoplayer::Wanted(int rank, const SceneObject& button) {
    const int money = ShownNumber(money_.Get());
    const auto saving = [&] {
        return finishingPrice_ >= 0 && money >= 0 &&
               money < finishingPrice_ + rules_.finishingReserve;
    };
    switch (rank) {
        case kBuyCastle:
        case kBuySword:
            if (rank == kBuyCastle ? boughtSword_ : boughtCastle_) {
                finishingPrice_ = ShownNumber(&button);
                return !saving();
            }
            return true;
        case kOpenShop:
            return !saving() && money != shutShopMoney_;
        case kCloseShop:
            shutShopMoney_ = money;
            return true;
        default:
            return true;
    }
}

// Each ability is used where it pays most; other buttons always pay.
bool Autoplayer::AbilityPays(const World& world, int rank) {
    if (rank != kShock && rank != kVacuum && rank != kCombo) {
        return true;
    }
    Look(world);
    const float anywhere = std::numeric_limits<float>::max();
    switch (rank) {
        case kShock:
            return CountSeen(&IsEnemy, 0.0f, rules_.shockReach) >= rules_.shockCrowd;
        case kVacuum:
            return CountSeen(&IsPickup, 0.0f, anywhere) >= rules_.vacuumPickups;
        default:
            return CountSeen(&IsEnemy, rules_.comboInner, rules_.comboOuter) >= rules_.comboCrowd;
    }
}

// How many of what was last seen are of a kind and between two distances from the castle's axis.
int Autoplayer::CountSeen(bool (*kind)(Kind), float inner, float outer) const {
    return static_cast<int>(std::count_if(sights_.begin(), sights_.end(), [&](const Sight& s) {
        const float distance = glm::length(s.at);
        return kind(s.kind) && distance >= inner && distance <= outer;
    }));
}

void Autoplayer::Look(const World& world) {
    if (lookedAt_ == &world && lookedFrame_ == world.FrameCount()) {
        return;
    }
    lookedAt_ = &world;
    lookedFrame_ = world.FrameCount();
    sights_.clear();
    fieldSeen_ = false;
    FindTagged(world);
    for (const SceneObject* object : tagged_) {
        if (object->IsLive()) {
            See(*object);
        }
    }
    for (Sight& sight : sights_) {
        if (IsEnemy(sight.kind)) {
            sight.worth = EnemyWorth(sight);
        }
    }
}

void Autoplayer::FindTagged(const World& world) {
    if (taggedIn_ == &world && taggedStamp_ == SceneObject::TreeStamp()) {
        return;
    }
    taggedIn_ = &world;
    taggedStamp_ = SceneObject::TreeStamp();
    tagged_.clear();
    for (std::size_t i = 0; i < world.RootCount(); ++i) {
        CollectTagged(world.RootAt(i), tagged_);
    }
}

// Known once the fence is: an archer inside it is shooting at the castle.
float Autoplayer::EnemyWorth(const Sight& enemy) const {
    const float fromGate = glm::length(enemy.at) - rules_.gateDistance;
    const float urgency = std::clamp(1.0f - fromGate / rules_.urgentDistance, 0.0f, 1.0f);
    const bool inside = fieldSeen_ && glm::all(glm::greaterThan(enemy.at, fieldMin_)) &&
                        glm::all(glm::lessThan(enemy.at, fieldMax_));
    return rules_.enemyWorth + rules_.urgentWorth * urgency +
           (enemy.kind == Kind::Archer && inside ? rules_.shooterWorth : 0.0f) +
           (enemy.kind == Kind::Troll ? rules_.trollWorth : 0.0f);
}

void Autoplayer::See(const SceneObject& object) {
    const std::string& tag = object.Tag();
    if (tag.empty()) {
        return;
    }
    if (tag == "Hero") {
        hero_ = ObjectRef(&object);
        return;
    }
    if (tag == "Border") {
        const Vec2 at = Ground(object.Position());
        fieldMin_ = fieldSeen_ ? glm::min(fieldMin_, at) : at;
        fieldMax_ = fieldSeen_ ? glm::max(fieldMax_, at) : at;
        fieldSeen_ = true;
        return;
    }
    const Kind kind = KindOf(object);
    switch (kind) {
        case Kind::Soldier:
        case Kind::Archer:
        case Kind::Troll:
            if (!FallenOrFlinching(object)) {
                sights_.push_back({Ground(object.Position()), kind, 0.0f});
            }
            return;
        case Kind::Coin:
        case Kind::Reward:
        case Kind::Mask:
            if (const Vec3 position = object.Position(); position.y < kLyingHeight) {
                const float worth = kind == Kind::Coin     ? rules_.coinWorth
                                    : kind == Kind::Reward ? rules_.rewardWorth
                                                           : rules_.maskWorth;
                sights_.push_back({Ground(position), kind, worth});
            }
            return;
        case Kind::Other:
            return;
    }
}

void Autoplayer::LearnFromLastThrow(Vec2 hero) {
    if (!lastThrow_.pending) {
        return;
    }
    lastThrow_.pending = false;
    const float travelled = glm::dot(hero - lastThrow_.from, lastThrow_.direction);
    if (lastThrow_.free && travelled > 0.5f * lastThrow_.expected) {
        const float measured = travelled / lastThrow_.dragPixels;
        unitsPerPixel_ += (measured - unitsPerPixel_) * kLearningRate;
    }
}

bool Autoplayer::ThrowTheHero(World& world) {
    Look(world);
    const SceneObject* hero = hero_.Get();
    if (hero == nullptr || !fieldSeen_) {
        return false;
    }
    fieldMin_ += Vec2(rules_.wallClearance);
    fieldMax_ -= Vec2(rules_.wallClearance);
    const Vec2 from = Ground(hero->Position());
    LearnFromLastThrow(from);

    Plan best;
    for (const Sight& sight : sights_) {
        const Vec2 target = glm::clamp(sight.at, fieldMin_, fieldMax_);
        const Vec2 to = target - from;
        const float distance = glm::length(to);
        if (distance < 0.3f) {
            continue;
        }
        const Plan plan = PlanThrow(from, target, LongestThrow(world, to / distance));
        if (plan.score > best.score) {
            best = plan;
        }
    }
    if (best.score <= 0.0f) {
        return false;
    }
    const float fits = LongestThrow(world, best.direction) / unitsPerPixel_;
    const float drag = std::clamp(best.length / unitsPerPixel_, rules_.minDrag, fits);
    const Vec2 screen = world.ScreenSize();
    // The screen's x is the world's x and the screen's y the world's z, so a drag points where
    // the hero goes; it is centred on the screen's middle.
    const Vec2 middle = screen * 0.5f;
    const Vec2 start = middle - best.direction * drag * 0.5f;
    dragEnd_ = middle + best.direction * drag * 0.5f;
    world.Input().Press(start);
    phase_ = Phase::Dragging;
    lastThrow_ = {from, best.direction, drag, drag * unitsPerPixel_, best.free, true};
    return true;
}

Autoplayer::Plan Autoplayer::PlanThrow(Vec2 hero, Vec2 target, float longest) const {
    const Vec2 to = target - hero;
    const float distance = glm::length(to);
    Plan plan;
    plan.direction = to / distance;
    plan.length = std::min(distance + rules_.overshoot, longest);
    const Vec2 end = PathEnd(hero, plan.direction, plan.length, plan.free);
    const float worth = WorthAlong(hero, end);
    const float slowing = maths::Log(1.0f + plan.length * kHeroDrag / std::sqrt(2.0f)) / kHeroDrag;
    plan.score = worth / (rules_.throwOverheadSeconds + slowing);
    return plan;
}

// Where the hero's path meets the fence or the castle, or its end; `free` when it meets neither.
Vec2 Autoplayer::PathEnd(Vec2 from, Vec2 direction, float length, bool& free) const {
    const auto blocked = [this](Vec2 p) {
        const bool outside =
            glm::any(glm::lessThan(p, fieldMin_)) || glm::any(glm::greaterThan(p, fieldMax_));
        const bool castle =
            std::abs(p.x) < rules_.castleClearance && std::abs(p.y) < rules_.castleClearance;
        return outside || castle;
    };
    free = true;
    Vec2 last = from;
    for (float along = kPathStep; along < length + kPathStep; along += kPathStep) {
        const Vec2 p = from + direction * std::min(along, length);
        if (blocked(p) && !blocked(last)) {
            free = false;
            return last;
        }
        last = p;
    }
    return last;
}

float Autoplayer::WorthAlong(Vec2 from, Vec2 to) const {
    float worth = 0.0f;
    for (const Sight& sight : sights_) {
        if (DistanceToSegment(sight.at, from, to) < rules_.reach) {
            worth += sight.worth;
        }
    }
    return worth;
}

// The longest throw whose drag, centred on the screen, stays clear of its edges and buttons.
float Autoplayer::LongestThrow(const World& world, Vec2 direction) const {
    const Vec2 screen = world.ScreenSize();
    const Vec2 room{screen.x * (1.0f - 2.0f * kScreenMargin), screen.y * 2.0f * kDragBand};
    float fit = rules_.maxDrag;
    if (std::abs(direction.x) > 1e-4f) {
        fit = std::min(fit, room.x / std::abs(direction.x));
    }
    if (std::abs(direction.y) > 1e-4f) {
        fit = std::min(fit, room.y / std::abs(direction.y));
    }
    return fit * unitsPerPixel_;
}

}  // namespace kd
