#pragma once
// The troll: the heavy attacker. It marches on the castle like the foot soldier but takes several
// hits, shows its health in a bar above it, and does not die at the castle: it stops there and
// strikes the castle every 2.2 s until it falls. From level index 4 on a troll may come as a
// king troll, with a crown, a sword and twice the health. A fallen troll drops a coin or, with
// better odds than the other kinds, an ability reward, and goes back to its pool 3 s later.

#include <string>
#include <string_view>

#include "enemies/MarchingEnemy.h"

namespace kd {

class CastleManager;
class FilledImage;

class EnemyTrollController final : public MarchingEnemy {
    KD_COMPONENT(EnemyTrollController)

public:
    EnemyTrollController();

    /// One hit: blood; a troll whose health is already below 2 dies of it (`by` names the
    /// killer for the trace), else it loses the integer part of half the hero's kill streak,
    /// plus 1, and flinches ("Damage", and "Walk" unless it is attacking the castle). A fallen
    /// troll ignores it.
    void Damage(std::string_view by);
    /// The same as `Damage`.
    void Hit(std::string_view by) override { Damage(by); }
    /// The troll's arrival at `castle`, heard by the castle's contact step and by the troll's
    /// own, whichever comes first: the first call of a life hits the castle once, stops the troll
    /// and starts its strikes. Later calls (the same contact heard from the other side, the
    /// collider switched on again inside the castle's volume) and calls on a fallen troll do
    /// nothing.
    void ReachCastle(CastleManager& castle);

    /// Re-arms the troll: king or not by a new roll from level index 4 on, full health, the live
    /// animation set, the bar shown, then as every enemy with "Walk"; not attacking, no contact
    /// pause pending.
    void OnActivate() override;
    /// Fires "Walk" once more, before the first frame of the troll's existence.
    void OnFirstFrame() override;
    /// Keeps the bar's holder unturned in the world and its fill at the health (empty once
    /// fallen, as the body fades into its death look), then the march.
    void OnFrame() override;
    /// Starts the contact pause asked for by a hero contact, before the physics step after it.
    void OnPhysicsStep() override;
    /// The hero asks for a contact pause; projectiles as every enemy; the castle is the arrival.
    void OnTriggerEnter(Collider& other) override;

    void VisitFields(FieldVisitor& v) override;

    /// The king troll's sword and crown, shown on a king only.
    ObjectRef sword;
    ObjectRef crown;
    /// True in a life that came as a king troll.
    bool _kingTroll = false;
    /// The king roll of the last life from level index 4 on, 0 to 9; 8 and 9 make a king.
    int _kingTrollVar = 0;
    /// The names of the animation sets of the living and of the fallen troll.
    std::string _liveAnimator;
    std::string _deathAnimator;
    /// The health bar's holder, kept unturned above the troll, and the bar's fill.
    ObjectRef _healtCanvas;
    Ref<FilledImage> _healtBar;
    /// The health left.
    int healt = 0;
    /// True from the arrival at the castle, while the troll stands and strikes it.
    bool _attacking = false;

private:
    /// The collider off for 1 s of scaled time, so that one pass of the hero is one hit.
    Routine CollisionDelay();
    /// A strike every 2.2 s: 2 s of the strike with root motion, then the body tweened back to
    /// rest over 0.2 s while the castle takes the hit.
    Routine Attacking();
    /// Hides the bar, swaps in the death set and ends the strikes and the contact pause.
    void Fall() override;
    void GiveBack() override;

    bool pausePending_ = false;
    RoutineId _collisionDelay = 0;
    RoutineId _attackingRoutine = 0;
};

}  // namespace kd
