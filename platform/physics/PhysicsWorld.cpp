/*
 * PhysicsWorld forwards the World's callbacks to the one PhysicsSimulation it owns, and the
 * simulation does the work on slot lists for colliders, bodies and joints. A step carries
 * component state into Bullet, advances Bullet once, writes poses back, then turns the gathered
 * pairs into events and delivers them. Components hold links to the simulation, so its teardown
 * clears those links before the slots go.
 */
#include "platform/physics/PhysicsWorld.h"

#include <mutex>

#include "platform/physics/BulletConversions.h"
#include "platform/physics/BulletHeap.h"
#include "platform/physics/MaterialMixing.h"
#include "platform/physics/PhysicsSimulation.h"

namespace kd {
namespace {

constexpr int kReservedPairs = 4096;

// Both settings hold for the whole process, so later worlds skip them. The constructor calls this
// before it makes the simulation, so the heap hooks are in place before that simulation's Bullet
// objects exist.
void ConfigureBulletOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        bullet_heap::Install();
        UseMeanMaterials();
    });
}

}  // namespace

// ---- PhysicsWorld -----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    ConfigureBulletOnce();
    simulation_ = std::make_unique<PhysicsSimulation>();
}

// Defaulted here because the header only forward-declares PhysicsSimulation, and unique_ptr needs
// the full type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const World& world) {
    return world.FindSystem<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    simulation_->SetGravity(gravity);
}

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
    return simulation_->GetStats();
}

std::uint64_t PhysicsWorld::BulletHeapBlocks() {
    return bullet_heap::BlocksTaken();
}

void PhysicsWorld::OnPhysicsStep(World& world, float step) {
    (void)world;
    simulation_->Step(step);
}

void PhysicsWorld::OnSceneUnloaded(World& world) {
    (void)world;
    simulation_->SceneUnloaded();
}

// ---- the simulation: making, the step, what it holds ------------------------------------

PhysicsSimulation::PhysicsSimulation() {
    // A contact begins within a fixed 2 cm, whatever the size of the shapes.
    dispatcher_.setDispatcherFlags(0);
    // Bullet looks up the algorithm by the ordered pair of shape types, so sphere-box and
    // box-sphere each need an entry.
    dispatcher_.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                            &sphereBox_);
    dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                            &sphereBox_);
    dispatcher_.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                            &sphereSphere_);
    dynamics_.setGravity(ToBullet(gravity_));
    // Bodies refresh their own bounds; colliders standing alone are refreshed when they move.
    dynamics_.setForceUpdateAllAabbs(false);
    tracker_.Reserve(kReservedPairs);
    dispatcher_.Reserve(kReservedPairs);
    events_.reserve(kReservedPairs);
    moved_.reserve(256);
    carriedIn_.reserve(256);
}

PhysicsSimulation::~PhysicsSimulation() {
    Shutdown();
}

// Joints go first because their constraints refer to the bodies. Freed slots are null and skipped.
// With its link cleared, a component that outlives the simulation no longer calls into it.
void PhysicsSimulation::Shutdown() {
    for (auto& joint : joints_) {
        if (joint) {
            RemoveConstraint(*joint);
            joint->constraint.reset();
            joint->component->link_.Clear();
        }
    }
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        if (bodies_[i]) {
            RemoveBody(*bodies_[i], static_cast<std::int32_t>(i));
            bodies_[i]->component->link_.Clear();
        }
    }
    for (auto& collider : colliders_) {
        if (collider) {
            LeavePlace(*collider);
            collider->collider->link_.Clear();
        }
    }
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
}

PhysicsSimulation* PhysicsSimulation::Of(const World& world) {
    PhysicsWorld* physics = PhysicsWorld::Of(world);
    return physics != nullptr ? physics->simulation_.get() : nullptr;
}

void PhysicsSimulation::Step(float step) {
    PlaceColliders();
    RebuildBodies();
    CarryInColliders();
    CarryInBodies(step);
    CarryInJoints();
    ClearTriggerManifolds();
    dispatcher_.ClearTouches();
    // With zero substeps Bullet advances once by exactly `step`, instead of saving up time for
    // fixed 1/60 s ticks.
    dynamics_.stepSimulation(step, 0);
    CarryBack();
    GatherPairs();
    events_.clear();
    tracker_.Finish(events_);
    lastEventCount_ = events_.size();
    Deliver();
}

void PhysicsSimulation::SetGravity(Vec3 gravity) {
    // A NaN or infinite vector leaves the old gravity in force. Only the stored value changes
    // here; bodies are made with BT_DISABLE_WORLD_GRAVITY, so Bullet's own world gravity does not
    // pull them.
    if (IsFinite(gravity)) {
        gravity_ = gravity;
    }
}

PhysicsWorld::Stats PhysicsSimulation::GetStats() const {
    PhysicsWorld::Stats stats;
    for (const auto& slot : colliders_) {
        // The && binds before the ?:, so a null slot adds 0: a null, an unplaced and an InBody
        // slot together count 1.
        stats.colliders += slot && slot->place != Place::None ? 1 : 0;
    }
    for (const auto& slot : bodies_) {
        stats.bodies += slot && slot->inWorld ? 1 : 0;
    }
    for (const auto& slot : joints_) {
        stats.joints += slot && slot->inWorld ? 1 : 0;
    }
    stats.candidates =
        static_cast<std::size_t>(broadphase_.getOverlappingPairCache()->getNumOverlappingPairs());
    stats.pairs = tracker_.PairCount();
    stats.events = lastEventCount_;
    return stats;
}

void PhysicsSimulation::SceneUnloaded() {
    tracker_.Clear();
    // Colliders of the scene that were never live are gone; the spares made for them stay.
    awaitingSlots_ = 0;
}

}  // namespace kd
