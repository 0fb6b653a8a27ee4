#pragma once
// The foot soldier: it carries a bomb, marches straight at the castle axis and dies from one
// touch (the hero, the shock wave, a defender's projectile, the castle). A fallen soldier fades
// into its death look, drops a coin or an ability reward, lies for 2 s and goes back to its pool.

#include "enemies/MarchingEnemy.h"

namespace kd {

class EnemyController final : public MarchingEnemy {
    KD_COMPONENT(EnemyController)

public:
    EnemyController();

    /// Re-arms the soldier as every enemy, and shows the bomb.
    void OnActivate() override;
    /// The death fade, then the march or the vacuum pull.
    void OnFrame() override;

    void VisitFields(FieldVisitor& v) override;

    ObjectRef _bomb;

private:
    /// Hides the bomb.
    void Fall() override;
    void GiveBack() override;
};

}  // namespace kd
