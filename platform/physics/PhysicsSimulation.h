#pragma once
// Private to the physics folder: the Bullet simulation behind one PhysicsWorld, and the calls
// by which its colliders, rigid bodies and joints report their changes (they reach it through
// their PhysicsLink). Only the folder's .cpp files include this header; Bullet's headers stay
// behind it.
//
// Its work is kept by concern, one file each: PhysicsWorld.cpp (making, the step, shutdown),
// PhysicsSlots.cpp (handing out slots), ColliderSync.cpp (placing colliders, carrying their
// poses in), BodySync.cpp (rebuilding bodies, mass, the kinematic switch, drag and forces),
// JointSync.cpp (constraints), PoseWriteBack.cpp (carrying poses back) and ContactEvents.cpp
// (gathering pairs, delivering events).

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/PairTracker.h"
#include "platform/physics/PhysicsSlots.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereBoxCollision.h"
#include "platform/physics/SphereSphereCollision.h"

namespace kd {

class PhysicsSimulation {
public:
    PhysicsSimulation();
    ~PhysicsSimulation();
    PhysicsSimulation(const PhysicsSimulation&) = delete;
    PhysicsSimulation& operator=(const PhysicsSimulation&) = delete;

    /// The simulation of `world`'s physics world, or null when it has none.
    static PhysicsSimulation* Of(const World& world);

    // ---- the world's calls ----------------------------------------------------------------

    /// Carries in, steps Bullet by `step` seconds, carries back and delivers the events.
    void Step(float step);
    /// Gravity from the next step on; a value that is not finite is ignored.
    void SetGravity(Vec3 gravity);
    /// What the simulation holds after the last step.
    PhysicsWorld::Stats GetStats() const;
    /// Forgets every pair without events, and the colliders of the old scene awaiting a slot.
    void SceneUnloaded();

    // ---- the components' calls: each reports a change of the component's state -----------

    /// The collider joined a world: a spare slot is set aside, so that Attach takes no heap.
    void Joined(Collider& collider);
    /// The collider's object became live: it enters at the next step if switched on.
    void Attach(Collider& collider);
    /// The collider's object stopped being live: it leaves at the next step, without events.
    void Detach(Collider& collider);
    /// The collider is destroyed: it leaves now and its slot is freed.
    void Release(Collider& collider);
    /// The collider was switched on or off.
    void Switched(Collider& collider);

    /// The body's object became live: its solids make its shape from the next step.
    void Attach(RigidBody& body);
    /// The body's object stopped being live: it stops and leaves at the next step.
    void Detach(RigidBody& body);
    /// The body is destroyed: it and its constraints leave now and its slot is freed.
    void Release(RigidBody& body);
    /// The body was made kinematic or dynamic; a kinematic one stops at once.
    void KinematicSwitched(RigidBody& body);
    /// The body's world velocity; zero while kinematic or not live.
    Vec3 Velocity(const RigidBody& body) const;
    /// Sets the body's world velocity, unless it is kinematic or not live.
    void SetVelocity(RigidBody& body, Vec3 velocity);
    /// Adds to the force that acts over the next step, unless kinematic or not live.
    void AddForce(RigidBody& body, Vec3 force);

    /// The joint's object became live: it simulates once both its bodies are in the world.
    void Attach(Joint& joint);
    /// The joint's object stopped being live: its constraint leaves at the next step.
    void Detach(Joint& joint);
    /// The joint is destroyed: its constraint leaves now and its slot is freed.
    void Release(Joint& joint);

private:
    struct MovedBody {
        int depth;
        std::int32_t slot;
        bool position;
        bool rotation;
    };

    void Shutdown();

    // slots (PhysicsSlots.cpp)
    std::int32_t Tie(PhysicsLink& link, std::int32_t index);
    std::int32_t EnsureSlot(Collider& collider);
    std::int32_t EnsureSlot(RigidBody& body);
    std::int32_t EnsureSlot(Joint& joint);
    std::unique_ptr<ColliderSlot> MakeColliderSlot(Collider& collider);
    std::uint32_t NewToken();
    void MarkDirty(std::int32_t collider);
    void MarkCollidersDirty(const SceneObject& object);
    std::int32_t LiveBodyOf(const SceneObject& object) const;
    std::int32_t BodyInWorld(const RigidBody* body) const;

    // Watch, NoteCarryIn, SeeObject, UpdateBroadphaseBox, CarryInPose and PrepareMotion, which
    // the carry-in calls for every collider and body at every step, are defined inline in their
    // one file, so that each loop compiles as one piece.

    // colliders (ColliderSync.cpp)
    void PlaceColliders();
    void Watch(std::int32_t index, bool waiting);
    void NoteCarryIn(std::int32_t index, ColliderSlot& slot);
    void Place(ColliderSlot& slot);
    void LeavePlace(ColliderSlot& slot);
    void SetPlace(ColliderSlot& slot, kd::Place place);
    void AddAlone(ColliderSlot& slot);
    bool ResizeShape(ColliderSlot& slot, Vec3 scale);
    static bool SeeObject(ColliderSlot& slot);
    static void ReadObject(ColliderSlot& slot, std::uint64_t stamp);
    void CarryInColliders();
    void UpdateBroadphaseBox(ColliderSlot& slot);

    // bodies (BodySync.cpp)
    void RebuildBodies();
    void Rebuild(BodySlot& slot, std::int32_t index);
    void CollectSolids(BodySlot& slot, std::int32_t index);
    void ShapeBody(BodySlot& slot);
    void ApplyMass(BodySlot& slot);
    void RemoveBody(BodySlot& slot, std::int32_t index);
    void CarryInBodies(float step);
    void CarryInBody(BodySlot& slot, float step);
    bool RefreshKind(BodySlot& slot);
    void CarryInPose(BodySlot& slot, bool offsetMoved);
    void PrepareMotion(BodySlot& slot, float step);
    static void Stop(BodySlot& slot);

    // joints (JointSync.cpp)
    void CarryInJoints();
    void MakeConstraint(JointSlot& slot, std::int32_t limb, std::int32_t connected);
    void AddConstraint(JointSlot& slot);
    void RemoveConstraint(JointSlot& slot);
    void DropConstraintsOf(std::int32_t body, bool destroy);

    // after the step (PoseWriteBack.cpp, ContactEvents.cpp)
    void CarryBack();
    void ClearTriggerManifolds();
    void GatherPairs();
    void AddSample(std::int32_t first, std::int32_t second, btScalar distance,
                   const btVector3& point, const btVector3& normal);
    std::int32_t ColliderAt(const btCollisionObject& object, int childIndex) const;
    bool IsDynamic(const ColliderSlot& slot) const;
    Vec3 VelocityOf(const ColliderSlot& slot) const;
    void Deliver();
    bool Valid(std::int32_t slot, std::uint32_t token) const;
    void DeliverSide(const PairEvent& event, bool low);

    btDefaultCollisionConfiguration configuration_;
    SphereBoxAlgorithm::CreateFunc sphereBox_;  // these two outlive the dispatcher's algorithms
    SphereSphereAlgorithm::CreateFunc sphereSphere_;
    PairFilter dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld dynamics_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btSphereShape placeholder_{0.5f};  // the shape of a body without solid colliders

    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;
    std::vector<std::unique_ptr<JointSlot>> joints_;
    std::vector<std::int32_t> freeColliders_;
    SlotSet placedColliders_;   // slots whose collider is in the Bullet world (place not None)
    SlotSet waitingColliders_;  // slots to be placed (again) at the next step
    std::vector<std::int32_t> carriedIn_;  // this step's slots with something to carry in
    // Slots made ahead for colliders that joined the world but have not been live yet (a patch
    // first shown in play, a reward dropped), and slots released; owned by no collider.
    std::vector<std::unique_ptr<ColliderSlot>> spareColliders_;
    std::size_t awaitingSlots_ = 0;
    std::vector<std::int32_t> freeBodies_;
    std::vector<std::int32_t> freeJoints_;

    PairTracker tracker_;
    std::vector<PairEvent> events_;
    std::vector<MovedBody> moved_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::uint32_t nextToken_ = 1;
    std::size_t lastEventCount_ = 0;
};

}  // namespace kd
