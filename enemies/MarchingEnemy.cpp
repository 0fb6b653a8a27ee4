/*
 * Carries an enemy from activation through its march to its death and back to the pool. OnActivate
 * undoes what an earlier death left: collider off, speed zero, root motion on and the death look.
 * OnFrame moves the enemy by `_curSpeed`, and contacts reported to OnTriggerEnter reach Death
 * directly or through Hit. Death runs the kind's Fall and starts the Dead routine, which rolls the
 * reward before it waits and calls GiveBack.
 */
#include "enemies/MarchingEnemy.h"

#include <cstring>

#include "castle/ArrowController.h"
#include "gamebase/HeroPlace.h"
#include "gamebase/Launch.h"
#include "gamebase/Tags.h"
#include "pickups/RewardManager.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/data/BoundsCheck.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "spawning/SpawnManager.h"

namespace kd {

namespace {
constexpr float kVacuumFactor = 50.0f;
// Blend fraction per second: a frame of 0.02 s blends by 0.2, and one of 0.1 s or longer asks for
// the full blend.
constexpr float kDeathFade = 10.0f;
constexpr float kRewardLift = 300.0f;
constexpr float kRewardToCastle = 100.0f;
}  // namespace

void MarchingEnemy::VisitFields(FieldVisitor& v) {
    v("_liveMat", _liveMat).Required();
    v("_deathMat", _deathMat).Required();
    v("_bodyMesh", _bodyMesh).Required();
    v("bodyPos", bodyPos);
    v("bodyRot", bodyRot);
    v("_rewardPrefab", _rewardPrefab).Required();
    v("_animator", _animator).Required();
    v("_body", _body).Required();
    v("_blood", _blood).Required();
    v("_speed", _speed).Within(0.0f, 1000.0f);
}

void MarchingEnemy::CheckBounds(BoundsCheck& check) const {
    // What the hero's throws and the castle hit, switched on at every activation.
    check.Expect(Object().GetComponent<Collider>() != nullptr, "Collider",
                 "needs a Collider on the same object");
    if (const Animator* animator = _animator.Get()) {
        check.AnimationSet("_animator", animator->animationSet, {kind_->march});
        if (kind_->fall != nullptr) {
            check.AnimationSet("_animator", animator->animationSet, {kind_->fall});
        }
    }
}

void MarchingEnemy::OnActivate() {
    _bodyMesh->SetMaterial(*_liveMat);
    _animator->SetApplyRootMotion(false);
    SceneObject& body = *_body.Get();
    body.SetLocalPosition(bodyPos);
    body.SetLocalEulerAngles(bodyRot);
    if (body.ActiveSelf()) {
        _animator->SetTrigger(kind_->march);
    }
    toVacuum = false;
    Object().GetComponent<Collider>()->SetEnabled(true);
    _death = false;
    _curSpeed = _speed;
}

void MarchingEnemy::OnFrame() {
    const float dt = GetWorld()->DeltaTime();
    SceneObject& self = Object();
    const Vec3 p = self.Position();
    if (toVacuum) {
        const Vec3 hero = HeroPlace::hero->Position();
        // The pull is fifty times the march: at speed 2 and a frame of 0.02 s it covers 2 units,
        // where a march step covers 0.04.
        self.SetPosition(PullToward(p, hero, dt * _curSpeed * kVacuumFactor));
        self.LookAt(hero);
        return;
    }
    // The axis point takes the enemy's own height, so the march stays level. FaceAxis runs after
    // the move because it reads the new position.
    const Vec3 axis{0.0f, p.y, 0.0f};
    self.SetPosition(p + SafeNormalize(axis - p) * dt * _curSpeed);
    FaceAxis(axis);
}

// LookAt(axis), bit for bit. On a straight march the normalised direction to the axis keeps its
// bits from one frame to the next (seven frames in ten), and the enemy still holds the rotation
// it gave last time: LookAt would give that rotation again, so it is not worked out again.
void MarchingEnemy::FaceAxis(const Vec3& axis) {
    SceneObject& self = Object();
    const Vec3 forward = axis - self.Position();
    const Vec3 direction = SafeNormalize(forward);
    const Quat held = self.LocalRotation();
    const bool top = self.Parent() == nullptr;
    // The held rotation must match too, since a vacuum pull or a new placement from the pool may
    // have turned the enemy since. A parent rules the shortcut out: its turning changes the world
    // rotation while the local one keeps its bits.
    if (facing_.cached && top &&
        std::memcmp(&direction, &facing_.direction, sizeof direction) == 0 &&
        std::memcmp(&held, &facing_.rotation, sizeof held) == 0) {
        return;
    }
    const Quat fallback = self.Rotation();
    const Quat turn = LookRotation(forward, kUp, fallback);
    self.SetRotation(turn);
    // The rotation is read back after SetRotation, so the next comparison is with what the object
    // really holds. A turn equal to the fallback cannot be told from the fallback itself and is
    // not cached.
    facing_ = {direction, self.LocalRotation(),
               top && std::memcmp(&turn, &fallback, sizeof turn) != 0};
}

void MarchingEnemy::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Object();
    auto* projectile = object.GetComponent<ArrowController>();
    if (object.CompareTag(tags::kArrow) && projectile != nullptr && projectile->heroArrow) {
        projectile->Crash();
        Hit("arrow");
    }
    if (object.CompareTag(tags::kBolt) && projectile != nullptr && projectile->heroArrow) {
        Death("bolt");
    }
    // A ball needs only its tag, while arrows and bolts must also carry an ArrowController with
    // `heroArrow` set.
    if (object.CompareTag(tags::kBall)) {
        Death("ball");
    }
}

void MarchingEnemy::Death(std::string_view by) {
    if (_death) {
        return;
    }
    RunLog::Died(kind_->kind, Object().Position(), by);
    Fall();
    _blood->Play();
    StartRoutine(Dead());
}

Routine MarchingEnemy::Dead() {
    Object().GetComponent<Collider>()->SetEnabled(false);
    // Zero speed stops the steps of both the march and the pull, though OnFrame goes on turning
    // the enemy.
    _curSpeed = 0.0f;
    _death = true;
    _animator->SetApplyRootMotion(true);
    if (kind_->fall != nullptr) {
        _animator->SetTrigger(kind_->fall);
    }
    Reward();
    co_await Wait(kind_->secondsToPool);
    GiveBack();
}

void MarchingEnemy::FadeIntoDeathLook() {
    // The fraction is clamped by the blend itself, so a long frame lands on the death look.
    _bodyMesh->BlendToward(*_deathMat, kDeathFade * GetWorld()->DeltaTime());
}

void MarchingEnemy::Reward() {
    _rewardPossibility = GetWorld()->Rng().Range(0, 101);
    // The roll is at most 100, so a threshold left at 101 disables its reward type.
    const int type = kind_->drops.TypeFor(_rewardPossibility);
    if (type == 0) {
        Coin();
    } else {
        DropReward(type);
    }
}

void MarchingEnemy::DropReward(int type) {
    const Vec3 p = Object().Position();
    RunLog::Dropped(type, p);
    SpawnManager* spawner = SpawnManager::instance.Get();
    SceneObject& reward =
        spawner != nullptr ? spawner->DropReward(*_rewardPrefab.Get(), p)
                           : GetWorld()->Instantiate(*_rewardPrefab.Get(), p, IdentityRotation());
    if (auto* manager = reward.GetComponent<RewardManager>()) {
        manager->rewardType = type;
    }
    if (auto* body = reward.GetComponent<RigidBody>()) {
        // From (3, 1, 4) the level direction to the axis is (-0.6, 0, -0.8), which makes the
        // launch (-60, 300, -80).
        Launch(*body,
               kUp * kRewardLift + SafeNormalize(Vec3{0.0f, p.y, 0.0f} - p) * kRewardToCastle);
    }
}

void MarchingEnemy::Coin() {
    // Coins are traced as type 0, the number TypeFor returns for them.
    RunLog::Dropped(0, Object().Position());
    SpawnManager::instance->AddCoin(Object().Position(), &Object());
}

}  // namespace kd
