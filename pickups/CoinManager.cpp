/*
 * Carries a pooled coin through one activation, from its throw to its return to the pool.
 * Activation resets the state and starts two timers, one that opens the collider and one that ends
 * the coin's life. Touching the ground sets a flag that chooses between the air and the ground
 * spin. Collecting cancels both timers, promises the money at once and starts a flight that pays
 * it on the way. The coin thus goes back through the lifetime routine if left lying, or through
 * the flight routine if taken.
 */
#include "pickups/CoinManager.h"

#include <cstring>
#include <limits>

#include "game/GameManager.h"
#include "gamebase/GameSounds.h"
#include "gamebase/HeroPlace.h"
#include "gamebase/Launch.h"
#include "gamebase/Tags.h"
#include "platform/Sound.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "spawning/SpawnManager.h"

namespace kd {

namespace {
constexpr double kColliderDelay = 0.5;
constexpr double kLifetime = 20.0;
constexpr float kLaunchForce = 600.0f;
constexpr float kVacuumSpeed = 50.0f;
constexpr float kAirSpin = 550.0f;
constexpr float kGroundSpin = 150.0f;
constexpr Vec3 kAirSpinAxis{-1.0f, 0.0f, 0.0f};
constexpr Vec3 kGroundSpinAxis{0.0f, 0.0f, -1.0f};
constexpr Vec3 kModelOnGround{90.0f, 0.0f, 0.0f};
constexpr float kFlightLeg = 0.2f;

// A spin's turn for a frame's angle. Every coin of a spin turns by the same angle in a frame, so
// the turn is worked out once for them all and kept until the angle's bits change.
class SpinTurn {
public:
    explicit SpinTurn(Vec3 axis) : axis_(axis) {}

    Quat For(float degrees) {
        // Compares bits, not values. At 0.02 s a frame the air spin asks for 11 degrees for every
        // coin, so the first coin computes the turn and the rest reuse it.
        if (std::memcmp(&degrees, &degrees_, sizeof degrees) != 0) {
            degrees_ = degrees;
            turn_ = AngleAxis(degrees, axis_);
        }
        return turn_;
    }

private:
    Vec3 axis_;
    // NaN has the bits of no ordinary angle, so the first such call always computes its turn.
    float degrees_ = std::numeric_limits<float>::quiet_NaN();
    Quat turn_ = AngleAxis(0.0f, axis_);
};
}  // namespace

void CoinManager::VisitFields(FieldVisitor& v) {
    v("_coinObj", _coinObj).Required();
    v("toVacuum", toVacuum);
}

void CoinManager::CheckBounds(BoundsCheck& check) const {
    check.Expect(Object().GetComponent<RigidBody>() != nullptr, "RigidBody",
                 "needs a RigidBody on the same object: the coin is thrown and falls");
    check.Expect(Object().GetComponent<Collider>() != nullptr, "Collider",
                 "needs a Collider on the same object: the hero touches the coin through it");
}

// Looked up on each call and dereferenced unchecked; CheckBounds states the requirement this rests
// on, as it does for Volume.
RigidBody& CoinManager::Body() const {
    return *Object().GetComponent<RigidBody>();
}

Collider& CoinManager::Volume() const {
    return *Object().GetComponent<Collider>();
}

void CoinManager::Jump() {
    Launch(Body(), kUp * kLaunchForce);
}

void CoinManager::OnActivate() {
    _collecting = false;
    _onGround = false;
    toVacuum = false;
    // A coin that landed through a trigger was left kinematic, so it is made dynamic again before
    // its old velocity is cleared.
    Body().SetKinematic(false);
    Body().SetVelocity(Vec3{0.0f});
    // Closed whatever the template says, so no coin can be taken in its first 0.5 s.
    Volume().SetEnabled(false);
    // Both ids are kept so that Move can cancel the timers.
    _opening = StartRoutine(OpenCollider());
    _lifetime = StartRoutine(Destroy());
}

Routine CoinManager::OpenCollider() {
    co_await Wait(kColliderDelay);
    Volume().SetEnabled(true);
}

// Runs to its end only if Move has not stopped it. The state is reset and the collider closed
// before the coin is handed back, so it does not enter the pool still pulled or open to a touch.
Routine CoinManager::Destroy() {
    co_await Wait(kLifetime);
    Body().SetKinematic(false);
    Body().SetVelocity(Vec3{0.0f});
    _onGround = false;
    toVacuum = false;
    Volume().SetEnabled(false);
    SpawnManager::instance->RemoveCoin(Object());
}

void CoinManager::OnFrame() {
    const float dt = GetWorld()->DeltaTime();
    if (toVacuum) {
        PullTowardHero(dt);
    }
    Spin(dt);
}

void CoinManager::PullTowardHero(float dt) {
    const SceneObject* hero = HeroPlace::hero.Get();
    if (hero == nullptr) {
        return;
    }
    const Vec3 p = Object().Position();
    // The step scales with the frame time: 50 units/s over 0.02 s is at most 1 unit.
    Object().SetPosition(PullToward(p, hero->Position(), kVacuumSpeed * dt));
}

void CoinManager::Spin(float dt) {
    SceneObject* model = _coinObj.Get();
    if (model == nullptr) {
        return;
    }
    // Shared by all coins. Each spin has its own cache because flying and resting coins need
    // different angles in the same frame (11 and 3 degrees at 0.02 s) and would keep overwriting a
    // single one.
    static SpinTurn groundSpin(kGroundSpinAxis);
    static SpinTurn airSpin(kAirSpinAxis);
    const Quat turn = _onGround ? groundSpin.For(kGroundSpin * dt) : airSpin.For(kAirSpin * dt);
    // Multiplying on the right turns the model about its own axes. Laid at 90 degrees about x, its
    // local -z points up, so the ground spin runs about the vertical.
    model->SetLocalRotation(model->LocalRotation() * turn);
}

void CoinManager::OnTriggerEnter(Collider& other) {
    if (other.Object().CompareTag(tags::kGround)) {
        // A trigger does not hold the coin up, so the body is made kinematic to keep gravity from
        // pulling it through the ground.
        Body().SetKinematic(true);
        Land();
    }
}

void CoinManager::OnContactBegin(const Contact& contact) {
    if (contact.other->Object().CompareTag(tags::kGround)) {
        Land();
    }
}

void CoinManager::Land() {
    _onGround = true;
    // The object's tilt from the fall is cleared so that the model's local angles give the same
    // pose for each landed coin.
    Object().SetRotation(IdentityRotation());
    if (SceneObject* model = _coinObj.Get()) {
        model->SetLocalEulerAngles(kModelOnGround);
    }
}

void CoinManager::Move() {
    if (_collecting) {
        return;
    }
    _collecting = true;
    // From the touch on the coin is the player's: nothing may reopen it or take it back unpaid.
    StopRoutine(_opening);
    StopRoutine(_lifetime);
    Volume().SetEnabled(false);
    // Undoes a landing: the body is dynamic again and the cleared ground flag brings back the air
    // spin. The vacuum is switched off because its pull toward the hero would work against the
    // flight to the counter.
    Body().SetKinematic(false);
    _onGround = false;
    toVacuum = false;
    // Promised before the flight starts; Moving later receives the same kValue, and the two
    // amounts must stay equal.
    GameManager::instance->PromiseMoney(kValue);
    StartRoutine(Moving());
}

Routine CoinManager::Moving() {
    FlyToCounter();
    co_await Wait(kFlightLeg);
    FlyToCounter();
    co_await Wait(kFlightLeg);
    GameManager::instance->ReceivePromised(kValue, "coin");
    // Once the level is over only the sound is left out; the money has already been received.
    if (!GameManager::instance->LevelOver()) {
        SoundSystem::Play(*GetWorld(), sounds::kCoin);
    }
    FlyToCounter();
    co_await Wait(kFlightLeg);
    SpawnManager::instance->RemoveCoin(Object());
}

// Aimed anew at each leg, so that the coin reaches the counter even while the counter moves.
void CoinManager::FlyToCounter() {
    // Without a counter the coin does not fly, but Moving still waits, pays and returns it. Each
    // leg lasts as long as the wait after it, so a new aim starts when the old one ends.
    if (const SceneObject* counter = GameManager::instance->coinRef.Get()) {
        GetWorld()->Tweens().MoveTo(Object(), counter->Position(), kFlightLeg);
    }
}

}  // namespace kd
