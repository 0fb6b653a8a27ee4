#pragma once
// The foot soldier: it carries a bomb, marches straight at the castle axis and dies from one
// touch (the hero, the shock wave, a defender's projectile, the castle). A fallen soldier drops
// a coin or an ability reward, lies for 2 s and goes back to its pool.

#include <string_view>

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace kd {

class Animator;
class Material;
class MeshRenderer;
class ParticleSystem;

class EnemyController final : public Behaviour {
    KD_COMPONENT(EnemyController)

public:
    /// Reward types by drop roll (0 to 100): 96+ gives 3, 91+ gives 2, 81+ gives 1, else a coin.
    static int DropFor(int roll);

    /// Starts the death: bomb hidden, blood, then `Dead`. `by` names the killer for the trace.
    /// A soldier already dying ignores it: one life, one death.
    void Death(std::string_view by);
    /// The drop roll and the drop.
    void Reward();
    /// Drops one coin through the spawn manager.
    void Coin();

    /// Re-arms the soldier (each time the pool hands it out).
    void OnActivate() override;
    /// The march, the vacuum pull and the death fade.
    void OnFrame() override;
    /// Defenders' arrows, bolts and cannon balls kill the soldier.
    void OnTriggerEnter(Collider& other) override;

    void VisitFields(FieldVisitor& v) override;
    void CheckBounds(BoundsCheck& check) const override;

    Ref<Material> _liveMat;
    Ref<Material> _deathMat;
    Ref<MeshRenderer> _bodyMesh;
    Vec3 bodyPos{0.0f};
    Vec3 bodyRot{0.0f};
    ObjectRef _bomb;
    ObjectRef _rewardPrefab;
    int _rewardPossibility = 0;
    /// Set by the vacuum field: the soldier is pulled to the hero instead of marching.
    bool toVacuum = false;
    Ref<Animator> _animator;
    ObjectRef _body;
    Ref<ParticleSystem> _blood;
    float _speed = 2.0f;

private:
    Routine Dead();
    void DropReward(int type);

    float _curSpeed = 0.0f;
    bool _death = false;
};

}  // namespace kd
