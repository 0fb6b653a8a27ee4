#pragma once
// Keeps what a fallen enemy leaves within the hero's reach. Enemies cut down outside the fence
// (by the defenders, or by the hero's blade across it) drop their coins and rewards where the
// hero cannot go, and a drop may come to rest on the fence or on the castle; the dropped mask,
// which wins the level, could in the same way. Every `checkSeconds` of scaled time this
// behaviour looks for coins, rewards and masks that are at rest, open to a touch and out of
// reach, and moves each in a short hop to the nearest place the hero reaches, where it lies
// still. It changes nothing else: a coin's lifetime runs on, a drop in the air or being pulled
// by the vacuum is left alone, and a collected coin's flight is never touched.

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace kd {

class DropKeeperController final : public Behaviour {
    KD_COMPONENT(DropKeeperController)

public:
    /// True when a drop lying at `at` is out of the hero's reach by this behaviour's bounds.
    bool OutOfReach(Vec3 at) const;
    /// The nearest place within reach for a drop at `at`, at its resting height.
    Vec3 NearestInReach(Vec3 at) const;

    /// Starts the periodic look.
    void OnFirstFrame() override;
    /// Reserves its lists.
    void OnCreate() override;

    void VisitFields(FieldVisitor& v) override;
    void CheckBounds(BoundsCheck& check) const override;

    // Set by the scene.
    Vec2 reachMin{-8.0f, -12.0f};  ///< x, z: the corner of the field the hero reaches
    Vec2 reachMax{8.0f, 12.0f};    ///< the opposite corner
    Vec2 keepOut{3.4f, 3.4f};      ///< x, z half extents about the axis the hero cannot enter
    float reachHeight = 1.2f;      ///< a drop resting higher lies out of reach
    float restHeight = 0.5f;       ///< the height a moved drop lies at
    float restSpeed = 0.3f;        ///< below this speed a drop counts as at rest
    float checkSeconds = 0.5f;     ///< scaled seconds between looks
    float hopSeconds = 0.35f;      ///< how long the hop in takes

private:
    // A drop seen out of reach and slow but not known to have landed: if the next look finds it
    // in the same place, it rests there (on the fence, on the castle), not at the top of a jump.
    struct Suspect {
        ObjectRef drop;
        Vec3 at{0.0f};
    };

    Routine Keeping();
    void KeepInReach(SceneObject& drop);
    bool SeenRestingThere(const SceneObject& drop, Vec3 at) const;

    std::vector<Suspect> _suspects;      // from the last look
    std::vector<Suspect> _nextSuspects;  // being gathered by this one
};

}  // namespace kd
