#pragma once
// A coin: the money pickup a fallen enemy leaves. It is thrown up, falls, lies spinning until the
// hero touches it, then flies to the money counter and pays 10. Uncollected, it goes back to the
// spawn manager's coin pool 20 s after it was handed out. Coins are pooled and never destroyed;
// every activation re-arms one as a fresh coin.
//
// The coin object carries the tag "Coin", a rigid body and a collider (its first one is the one
// switched on and off); its visible model, a child, is what spins.

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace kd {

class Collider;
class RigidBody;

class CoinManager final : public Behaviour {
    KD_COMPONENT(CoinManager)

public:
    /// Money one coin pays.
    static constexpr int kValue = 10;

    /// Throws the coin up: the velocity a force of 600 along world up makes over one normal
    /// physics step (12 units/s at mass 1), at any time scale. The spawn manager calls it once
    /// the pool has handed the coin out and placed it.
    void Jump();
    /// Collects the coin: its collider closes, it flies to the money counter, pays 10 money
    /// 0.4 s after this call and is back in its pool 0.6 s after it. Only the first call of an
    /// activation counts; a collection once begun always pays, whatever the coin's lifetime,
    /// and a save in the meantime already stores the 10.
    void Move();

    /// Re-arms the coin: at rest, dynamic, not grounded, not pulled, collider closed for 0.5 s,
    /// and its 20 s lifetime begins.
    void OnActivate() override;
    /// The vacuum pull toward the hero (never past him) and the spin of the model.
    void OnFrame() override;
    /// A trigger contact with the ground stops the coin where it is and lays it on its edge.
    void OnTriggerEnter(Collider& other) override;
    /// A solid contact with the ground lays it on its edge; physics keeps it resting.
    void OnContactBegin(const Contact& contact) override;

    void VisitFields(FieldVisitor& v) override;
    /// The coin's object carries the rigid body and the collider that it throws and switches.
    void CheckBounds(BoundsCheck& check) const override;

    /// The coin's visible model.
    ObjectRef _coinObj;
    /// The coin has touched the ground since it was last handed out.
    bool _onGround = false;
    /// Set by the vacuum field: the coin moves toward the hero until he collects it.
    bool toVacuum = false;

private:
    RigidBody& Body() const;
    Collider& Volume() const;
    void Land();
    void PullTowardHero(float dt);
    void Spin(float dt);
    void FlyToCounter();

    Routine OpenCollider();
    Routine Destroy();
    Routine Moving();

    RoutineId _opening = 0;
    RoutineId _lifetime = 0;
    bool _collecting = false;  // Move has run in this activation
};

}  // namespace kd
