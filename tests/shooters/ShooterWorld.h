#pragma once
// A small world for the tests of the enemy archer and the castle's defenders: physics without
// gravity, the game's animation sets and effects, and a spawn manager whose pools hold real
// archers, arrows, bolts and balls (bare stand-ins for the other kinds) and whose waves are
// stopped, so that each test brings on its own enemies. One frame is one physics step of 1/64 s:
// waits of whole seconds end on exact frames.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "castle/DefenderController.h"
#include "enemies/EnemyArcherController.h"
#include "gamebase/SaveScript.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"

namespace kd::test {

inline constexpr double kFrame = 1.0 / 64.0;

enum class Defender { Archer, Ballista, Cannon };

class ShooterWorld {
    // The run's services first, so that they outlive the world.
    PreferenceStore store_{""};
    SaveScript save_;
    std::vector<std::unique_ptr<SceneObject>> templates_;

public:
    /// Where the single spawn point stands; archers walk from it toward the castle axis (-x).
    static constexpr Vec3 kSpawn{30.0f, 0.0f, 0.0f};
    /// Marching speed of the archer template.
    static constexpr float kArcherSpeed = 3.0f;
    /// Flight speed of arrows and bolts.
    static constexpr float kArrowSpeed = 20.0f;

    ShooterWorld();
    ~ShooterWorld();

    void Seconds(double seconds);
    /// Steps frame by frame until `done` holds; the scaled seconds that took, or -1 when it
    /// still did not hold after `limit` seconds.
    double Until(const std::function<bool()>& done, double limit);

    /// Takes an archer from the pool with AddEnemy1: it stands at the spawn point.
    EnemyArcherController& SpawnArcher();
    /// A field edge across the archers' road: a thin "Border" volume at this x.
    SceneObject& BorderAt(float x);
    /// The castle at the origin, its volume a sphere of radius 2.
    SceneObject& AddCastle();
    /// A stand-in for the hero's single instance, standing at `position`; it takes no steps.
    void PlaceHero(Vec3 position);
    /// A live trigger sphere of radius 0.5 with this tag: an enemy as a defender sees it.
    SceneObject& Dummy(const std::string& tag, Vec3 position);
    /// A defender at `position` with a range sphere of `range`. Its `_arrow` (hidden) is the
    /// muzzle point, 1 ahead of the barrel, a child of the recoiling base; inactive when
    /// `active` is false.
    DefenderController& AddDefender(Defender kind, Vec3 position, float range, bool active = true);

    /// Live objects with this tag (arrows and bolts in flight: the field has no ground).
    std::vector<SceneObject*> Live(const std::string& tag) const;

    World world;

private:
    /// Keeps a template for the world's lifetime; returns it.
    SceneObject& Keep(std::unique_ptr<SceneObject> tree);

    std::unique_ptr<SceneObject> hero_;
};

}  // namespace kd::test
