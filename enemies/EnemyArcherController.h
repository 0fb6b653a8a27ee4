#pragma once
// The enemy archer: it marches on the castle like the foot soldier, but once it has crossed into
// the field it keeps stopping to shoot: it walks 2 s, stands and draws for 2 s, looses an arrow
// at the castle, and walks on. A fallen archer looses nothing and never moves again.

#include "enemies/MarchingEnemy.h"

namespace kd {

class EnemyArcherController final : public MarchingEnemy {
    KD_COMPONENT(EnemyArcherController)

public:
    EnemyArcherController();

    /// Re-arms the archer as every enemy; the new life has not crossed into the field yet.
    void OnActivate() override;
    /// Leaving a "Border" volume is the crossing into the field: the first one of a life
    /// starts `Shooting`, later ones do nothing.
    void OnTriggerLeave(Collider& other) override;

    void VisitFields(FieldVisitor& v) override;
    void CheckBounds(BoundsCheck& check) const override;

    /// The arrow in the hand: shown while drawing; where a loosed arrow starts its flight.
    ObjectRef _arrow;
    /// The body's local rotation while drawing (Euler degrees).
    Vec3 rot{0.0f};

private:
    Routine Shooting();
    /// Looses the drawn arrow: the hand is emptied and an enemy arrow flies from it.
    void Throwe();
    /// Stops the shooting cycle and lets go of the hand arrow, whatever the cycle's step.
    void Fall() override;
    void GiveBack() override;

    bool _enterArea = false;
    RoutineId _shooting = 0;
};

}  // namespace kd
