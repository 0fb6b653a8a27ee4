#pragma once
// A defender on the castle: it takes the first enemy that enters its range volume while it is
// idle, turns toward it, shoots one projectile through the spawn manager and becomes idle again
// after a fixed cycle. The archer, the ballista and the cannon share this cycle; each gives its
// `Weapon` (timing and shot) and what it does around the shot.

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace kd {

class SpawnManager;

class DefenderController : public Behaviour {
public:
    /// How one kind of defender shoots.
    struct Weapon {
        /// The cycle's three waits, in seconds of scaled time: from detection to the first aim,
        /// from it to the shot, and from the shot to idle.
        double toAim;
        double toShot;
        double toIdle;
        /// The projectile is seen on the weapon from the first aim until the shot.
        bool showsProjectile;
        /// Takes a projectile from its pool, places it at `konum` and launches it at `target`.
        void (SpawnManager::*shoot)(Vec3 konum, const SceneObject& target);
        /// The shot's target is the launch point itself (a ball pushed along the barrel as it
        /// points at that moment), not the enemy.
        bool alongBarrel;
    };

    /// Detection: an "Enemy0", "Enemy1" or "Enemy2" object entering the range while idle
    /// becomes the target and starts `Shooting`. Entries during a cycle are ignored, and an
    /// enemy still in range when a cycle ends is not taken up again.
    void OnTriggerEnter(Collider& other) override;

    void VisitFields(FieldVisitor& v) override;

    /// The projectile shown on the weapon, and the launch point (the cannon's muzzle point, a
    /// child of the barrel).
    ObjectRef _arrow;
    /// The enemy of the current cycle; kept to the cycle's end, whether it lives or not, and
    /// aimed and shot at where it is at that moment.
    ObjectRef _target;
    /// True while a shooting cycle runs.
    bool fireActive = false;

protected:
    explicit DefenderController(const Weapon& weapon) : weapon_(&weapon) {}

    /// The defender's own step when it readies its shot, with the first aim.
    virtual void Ready() {}
    /// The defender's own step right after the shot.
    virtual void AfterShot() {}

private:
    Routine Shooting();
    /// Turns toward the target, raised or lowered to the defender's own height, over `seconds`.
    void Aim(float seconds);
    /// The shot.
    void Throwe();

    const Weapon* weapon_;
};

}  // namespace kd
