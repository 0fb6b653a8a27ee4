#pragma once
// The frame that every enemy marching on the castle shares: the re-arm at each activation, the
// march toward the castle axis (or the vacuum pull toward the hero), the hits of the defenders'
// projectiles, the death that gives the enemy back to its pool a few seconds later, and the drop
// roll. Each kind adds what sets it apart: its drop table, its animation triggers, its time from
// death to the pool, what one hit does to it, its own part of the death and its pool.

#include <string_view>

#include "gamebase/RunLog.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace kd {

class Animator;
class Material;
class MeshRenderer;
class ParticleSystem;

/// Which reward a drop roll of 0 to 100 gives: the lowest roll of each reward type; a roll
/// below all three gives a coin.
struct DropTable {
    int type1 = 101;
    int type2 = 101;
    int type3 = 101;

    /// The reward type for `roll` (1 to 3), or 0 for a coin.
    constexpr int TypeFor(int roll) const {
        if (roll >= type3) {
            return 3;
        }
        if (roll >= type2) {
            return 2;
        }
        return roll >= type1 ? 1 : 0;
    }
};

class MarchingEnemy : public Behaviour {
public:
    /// What sets one kind of enemy apart in the shared frame.
    struct Kind {
        EnemyKind kind;
        DropTable drops;
        /// The trigger fired at each activation, to walk.
        const char* march;
        /// The trigger fired when the death begins; null for a kind whose death is a set swap.
        const char* fall;
        /// Scaled seconds from the death to the pool.
        double secondsToPool;
    };

    /// Starts the death: the kind's own first step, blood, then `Dead`, which switches the
    /// collider off, stops the enemy, rolls the drop and gives the enemy back to its pool 2 s
    /// of scaled time later. `by` names the killer for the trace. An enemy already dying
    /// ignores it: one life, one death, one drop.
    void Death(std::string_view by);
    /// One hit from the hero, the shock wave or a defender's arrow: a soldier or an archer dies
    /// of it; a troll loses health and dies only of the hit that finds it weak.
    virtual void Hit(std::string_view by) { Death(by); }
    /// The drop roll (0 to 100, kept in `_rewardPossibility`) and the drop: one coin, or one
    /// reward of the type the kind's table gives, launched up and toward the castle (the same
    /// hop at every time scale).
    void Reward();
    /// Drops one coin through the spawn manager.
    void Coin();

    /// Re-arms the enemy (each time the pool hands it out, before it is placed): the live look,
    /// the body at rest with the kind's march trigger fired, not pulled, collider on, alive at
    /// `_speed`.
    void OnActivate() override;
    /// The vacuum pull toward the hero while `toVacuum` is set (never past him), else the march
    /// toward the castle axis at the enemy's own height; both at the current speed, so a fallen
    /// enemy stays put.
    void OnFrame() override;
    /// A defender's arrow (stopped here) is one hit; a defender's bolt or a cannon ball kills.
    void OnTriggerEnter(Collider& other) override;

    void VisitFields(FieldVisitor& v) override;
    void CheckBounds(BoundsCheck& check) const override;

    Ref<Material> _liveMat;
    Ref<Material> _deathMat;
    Ref<MeshRenderer> _bodyMesh;
    Vec3 bodyPos{0.0f};
    Vec3 bodyRot{0.0f};
    ObjectRef _rewardPrefab;
    int _rewardPossibility = 0;
    /// Set by the vacuum field: the enemy is pulled to the hero instead of marching.
    bool toVacuum = false;
    Ref<Animator> _animator;
    ObjectRef _body;
    Ref<ParticleSystem> _blood;
    float _speed = 2.0f;

protected:
    explicit MarchingEnemy(const Kind& kind) : kind_(&kind) {}

    /// The kind's own first step of a death, before the blood plays.
    virtual void Fall() = 0;
    /// Gives the enemy back to its kind's pool (the last step of `Dead`).
    virtual void GiveBack() = 0;
    /// One frame's step of the fallen body's blend into `_deathMat`.
    void FadeIntoDeathLook();

    float _curSpeed = 0.0f;
    bool _death = false;

private:
    // The last turn toward the axis: the direction it was for, normalised, and the rotation it
    // left; `cached` only when it came from that direction (not LookRotation's fallback) on an
    // enemy at the top of the scene.
    struct Facing {
        Vec3 direction{0.0f};
        Quat rotation = IdentityRotation();
        bool cached = false;
    };

    Routine Dead();
    void DropReward(int type);
    void FaceAxis(const Vec3& axis);

    const Kind* kind_;
    Facing facing_;
};

}  // namespace kd
