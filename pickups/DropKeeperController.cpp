#include "pickups/DropKeeperController.h"

#include <cmath>

#include "gamebase/Tags.h"
#include "pickups/CoinManager.h"
#include "pickups/RewardManager.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace kd {

namespace {

bool IsDrop(const SceneObject& object) {
    const std::string& tag = object.Tag();
    return tag == tags::kCoin || tag == tags::kReward || tag == tags::kMask;
}

constexpr float kSamePlace = 0.05f;  // units a resting drop may seem to move between looks

// Open to a touch, slow and not pulled by the vacuum: a coin in its first moments, thrown up
// or flying to the counter is left alone.
bool StillAndOpen(const SceneObject& drop, float restSpeed) {
    const Collider* volume = drop.GetComponent<Collider>();
    if (volume == nullptr || !volume->IsEnabled()) {
        return false;
    }
    if (const CoinManager* coin = drop.GetComponent<CoinManager>();
        coin != nullptr && coin->toVacuum) {
        return false;
    }
    if (const RewardManager* reward = drop.GetComponent<RewardManager>();
        reward != nullptr && reward->toVacuum) {
        return false;
    }
    const RigidBody* body = drop.GetComponent<RigidBody>();
    return body == nullptr || glm::length(body->Velocity()) < restSpeed;
}

// A coin that has touched the ground lies there; anything else is known to rest only by staying.
bool Landed(const SceneObject& drop) {
    const CoinManager* coin = drop.GetComponent<CoinManager>();
    return coin != nullptr && coin->_onGround;
}

}  // namespace

void DropKeeperController::VisitFields(FieldVisitor& v) {
    v("reachMin", reachMin);
    v("reachMax", reachMax);
    v("keepOut", keepOut);
    v("reachHeight", reachHeight);
    v("restHeight", restHeight);
    v("restSpeed", restSpeed);
    v("checkSeconds", checkSeconds).Above(0.0f);
    v("hopSeconds", hopSeconds);
}

void DropKeeperController::CheckBounds(BoundsCheck& check) const {
    check.Expect(reachMin.x < reachMax.x && reachMin.y < reachMax.y, "reachMin",
                 "must lie below reachMax in x and z");
}

bool DropKeeperController::OutOfReach(Vec3 at) const {
    const Vec2 ground{at.x, at.z};
    const bool outside =
        glm::any(glm::lessThan(ground, reachMin)) || glm::any(glm::greaterThan(ground, reachMax));
    const bool onCastle = std::abs(at.x) < keepOut.x && std::abs(at.z) < keepOut.y;
    return at.y > reachHeight || outside || onCastle;
}

Vec3 DropKeeperController::NearestInReach(Vec3 at) const {
    Vec2 p = glm::clamp(Vec2{at.x, at.z}, reachMin, reachMax);
    const Vec2 inside = keepOut - glm::abs(p);
    if (inside.x > 0.0f && inside.y > 0.0f) {  // out along the nearer face of the castle
        if (inside.x < inside.y) {
            p.x = std::copysign(keepOut.x, p.x);
        } else {
            p.y = std::copysign(keepOut.y, p.y);
        }
    }
    return {p.x, std::min(at.y, restHeight), p.y};
}

void DropKeeperController::OnCreate() {
    _suspects.reserve(64);
    _nextSuspects.reserve(64);
}

void DropKeeperController::OnFirstFrame() {
    StartRoutine(Keeping());
}

Routine DropKeeperController::Keeping() {
    for (;;) {
        co_await Wait(checkSeconds);
        World& world = *GetWorld();
        _nextSuspects.clear();
        // Drops are copies at the scene's root: pooled coins and the rewards and masks made new.
        for (std::size_t i = 0; i < world.RootCount(); ++i) {
            SceneObject& root = world.RootAt(i);
            if (root.IsLive() && IsDrop(root)) {
                KeepInReach(root);
            }
        }
        _suspects.swap(_nextSuspects);
    }
}

bool DropKeeperController::SeenRestingThere(const SceneObject& drop, Vec3 at) const {
    for (const Suspect& suspect : _suspects) {
        if (suspect.drop.Get() == &drop) {
            return glm::distance(suspect.at, at) < kSamePlace;
        }
    }
    return false;
}

void DropKeeperController::KeepInReach(SceneObject& drop) {
    const Vec3 at = drop.Position();
    if (!OutOfReach(at) || !StillAndOpen(drop, restSpeed)) {
        return;
    }
    if (!Landed(drop) && !SeenRestingThere(drop, at)) {
        _nextSuspects.push_back({ObjectRef(&drop), at});
        return;
    }
    if (RigidBody* body = drop.GetComponent<RigidBody>()) {
        body->SetKinematic(true);  // it lies where the hop leaves it, as a landed coin does
    }
    GetWorld()->Tweens().MoveTo(drop, NearestInReach(at), hopSeconds);
}

}  // namespace kd
