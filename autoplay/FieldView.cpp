#include "autoplay/FieldView.h"

#include <algorithm>
#include <array>
#include <utility>

#include "gamebase/Tags.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"

namespace kd {

namespace {

// The tags of what the player touches, and what it sees them as.
constexpr std::array<std::pair<std::string_view, SightKind>, 6> kSeenTags{{
    {tags::kSoldier, SightKind::Soldier},
    {tags::kArcher, SightKind::Archer},
    {tags::kTroll, SightKind::Troll},
    {tags::kCoin, SightKind::Coin},
    {tags::kReward, SightKind::Reward},
    {tags::kMask, SightKind::Mask},
}};
constexpr float kLyingHeight = 1.5f;  // a pickup below this lies on the ground (or lands soon)

// A fallen enemy plays its death on screen; a troll just hit flinches, and a hero thrown at it
// then would pass through it.
bool FallenOrFlinching(const Animator* animator) {
    return animator != nullptr &&
           (animator->CurrentState() == "Death" || animator->CurrentState() == "Damage");
}

// The newest pose stamp of an object and those above it: its world pose is what it was while
// this stays the same.
std::uint64_t ChainPoseStamp(const SceneObject& object) {
    std::uint64_t stamp = 0;
    for (const SceneObject* at = &object; at != nullptr; at = at->Parent()) {
        stamp = std::max(stamp, at->PoseStamp());
    }
    return stamp;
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

}  // namespace

bool Fence::Inside(Vec2 at) const {
    return seen && glm::all(glm::greaterThan(at, min)) && glm::all(glm::lessThan(at, max));
}

Fence Fence::Shrunk(float clearance) const {
    return {min + Vec2(clearance), max - Vec2(clearance), seen};
}

bool IsEnemy(SightKind kind) {
    return kind == SightKind::Soldier || kind == SightKind::Archer || kind == SightKind::Troll;
}

bool IsPickup(SightKind kind) {
    return kind == SightKind::Coin || kind == SightKind::Reward;
}

std::optional<SightKind> SightKindOf(std::string_view tag) {
    for (const auto& [seen, kind] : kSeenTags) {
        if (tag == seen) {
            return kind;
        }
    }
    return std::nullopt;
}

FieldView::FieldView() {
    sights_.reserve(256);
    found_.reserve(512);
    tagged_.reserve(512);
}

void FieldView::Look(const World& world) {
    if (lookedAt_ == &world && lookedFrame_ == world.FrameCount()) {
        return;
    }
    lookedAt_ = &world;
    lookedFrame_ = world.FrameCount();
    sights_.clear();
    fence_.seen = false;
    FindTagged(world);
    for (Tagged& tagged : tagged_) {
        if (tagged.object->IsLive()) {
            See(tagged);
        }
    }
}

void FieldView::FindTagged(const World& world) {
    if (taggedIn_ == &world && taggedStamp_ == SceneObject::TreeStamp()) {
        return;
    }
    taggedIn_ = &world;
    taggedStamp_ = SceneObject::TreeStamp();
    found_.clear();
    for (std::size_t i = 0; i < world.RootCount(); ++i) {
        CollectTagged(world.RootAt(i), found_);
    }
    tagged_.clear();
    for (const SceneObject* object : found_) {
        if (const Tagged tagged = Judged(*object); tagged.role != Role::Unseen) {
            tagged_.push_back(tagged);  // what is never seen is never looked at again
        }
    }
}

FieldView::Tagged FieldView::Judged(const SceneObject& object) {
    const std::string& tag = object.Tag();
    if (tag == tags::kHero) {
        return {&object, Role::Hero};
    }
    if (tag == tags::kBorder) {
        return {&object, Role::Border};
    }
    const std::optional<SightKind> kind = SightKindOf(tag);
    if (!kind) {
        return {&object, Role::Unseen};
    }
    const Animator* animator = IsEnemy(*kind) ? object.GetComponentInChildren<Animator>() : nullptr;
    return {&object, Role::Sight, *kind, animator};
}

Vec3 FieldView::PositionOf(Tagged& tagged) {
    const std::uint64_t stamp = ChainPoseStamp(*tagged.object);
    if (tagged.poseSeen == 0 || stamp != tagged.poseSeen) {
        tagged.position = tagged.object->Position();
        tagged.poseSeen = stamp;
    }
    return tagged.position;
}

void FieldView::See(Tagged& tagged) {
    const SceneObject& object = *tagged.object;
    if (tagged.role == Role::Hero) {
        hero_ = ObjectRef(&object);
        return;
    }
    if (tagged.role == Role::Border) {
        const Vec2 at = Ground(PositionOf(tagged));
        fence_.min = fence_.seen ? glm::min(fence_.min, at) : at;
        fence_.max = fence_.seen ? glm::max(fence_.max, at) : at;
        fence_.seen = true;
        return;
    }
    if (IsEnemy(tagged.kind)) {
        if (!FallenOrFlinching(tagged.animator)) {
            sights_.push_back({Ground(PositionOf(tagged)), tagged.kind});
        }
    } else if (const Vec3 position = PositionOf(tagged); position.y < kLyingHeight) {
        sights_.push_back({Ground(position), tagged.kind});
    }
}

}  // namespace kd
