#pragma once
// What the built-in player sees of the field, as a person sees it on the screen: the hero, the
// enemies standing, the coins, rewards and mask lying on the ground, and the fence around them.
// It reads no game state that the screen does not show: a fallen enemy is told by its death
// animation, a troll just hit by its flinch, a pickup still in the air by its height.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace kd {

class Animator;
class SceneObject;
class World;

/// Frames between two searches of the scene for what is missing from it: the hero, the buttons.
inline constexpr int kFramesBetweenSearches = 30;

/// What a sight on the field is.
enum class SightKind { Soldier, Archer, Troll, Coin, Reward, Mask };

/// Something on the field worth touching, where it stands on the ground.
struct Sight {
    Vec2 at{0.0f};  ///< x and z
    SightKind kind = SightKind::Soldier;
};

/// The fence's box on the ground, between its walls' middle lines.
struct Fence {
    /// Whether `at` lies strictly inside; never before the fence is seen.
    bool Inside(Vec2 at) const;
    /// The box `clearance` inside this one on every side.
    Fence Shrunk(float clearance) const;

    Vec2 min{0.0f};
    Vec2 max{0.0f};
    bool seen = false;
};

/// A point's place on the ground: its x and z.
inline Vec2 Ground(Vec3 p) {
    return {p.x, p.z};
}
/// Whether the kind is an enemy.
bool IsEnemy(SightKind kind);
/// Whether the kind is a coin or a reward, what the vacuum gathers.
bool IsPickup(SightKind kind);
/// The kind an object of `tag` is seen as; none for the hero, the fence and what is not touched.
std::optional<SightKind> SightKindOf(std::string_view tag);

class FieldView {
public:
    FieldView();

    /// Looks at the field: the world's live tagged objects. A frame's world does not change while
    /// the player acts on it, so a second look in the same frame keeps the first. Allocates
    /// nothing once its lists have grown to the busiest field seen.
    void Look(const World& world);
    /// What the last look saw, in scene order.
    std::span<const Sight> Sights() const { return sights_; }
    /// The fence as the last look saw it.
    const Fence& FenceSeen() const { return fence_; }
    /// The hero as last seen; null once he is gone.
    SceneObject* Hero() const { return hero_.Get(); }

private:
    // What a tagged object is to the player, judged from its tag once, when it is found, and
    // where it was last seen: most of the field (the fence, the coins lying) stands still.
    enum class Role { Hero, Border, Sight, Unseen };
    struct Tagged {
        const SceneObject* object = nullptr;
        Role role = Role::Unseen;
        SightKind kind = SightKind::Soldier;  // for Role::Sight
        // An enemy's animator, found once: it is part of the enemy from its making.
        const Animator* animator = nullptr;
        Vec3 position{0.0f};         // world position when the pose stamps above were `poseSeen`
        std::uint64_t poseSeen = 0;  // 0: not yet read
    };

    void FindTagged(const World& world);
    static Tagged Judged(const SceneObject& object);
    void See(Tagged& tagged);
    static Vec3 PositionOf(Tagged& tagged);

    std::vector<Sight> sights_;
    Fence fence_;
    ObjectRef hero_;
    const World* lookedAt_ = nullptr;
    std::uint64_t lookedFrame_ = 0;
    // Every tagged object with no tagged object above it that the player sees (the hero, the
    // fence, a sight), live or not, in scene order, with its role: a look sees the live ones, as a
    // walk of the live scene that stops at tags would. Found again when the scenes' trees or tags
    // have changed (SceneObject::TreeStamp).
    std::vector<Tagged> tagged_;
    std::vector<const SceneObject*> found_;  // the walk's finds, before they are judged
    const World* taggedIn_ = nullptr;
    std::uint64_t taggedStamp_ = 0;
};

}  // namespace kd
