#pragma once
// The physics world: the Bullet simulation behind the colliders, rigid bodies and joints of one
// World. Add it before the scene is built, world.AddSystem(std::make_unique<PhysicsWorld>());
// components made while no physics world exists are never simulated.
//
// Each physics step of the World (after the behaviours' physics-rate steps) runs, in order:
//  1. carry in: colliders, bodies and joints of live objects enter or leave the simulation as
//     their switches and objects changed, at the poses their objects have now; a pose that code
//     or a tween wrote since the last step is carried in (bodies keep their velocity); waiting
//     forces are applied;
//  2. one Bullet step of exactly the step's length; contacts are found at the carried-in poses;
//  3. carry back: the poses that the simulation changed are written to the dynamic bodies'
//     objects, parents before children; nothing else is written;
//  4. events: each collider pair's overlap is compared with the last step's, and trigger
//     enter, trigger leave and solid contact begin are delivered to the behaviours of both
//     objects. The order is that of the pairs, by the moment each collider was last switched
//     on (the earlier one of the pair first, then the later one), and for each pair the
//     earlier-switched collider's object hears first. Before each call, both colliders are
//     checked: an event reaches a behaviour only while both are switched on, on live objects,
//     and in the same switched-on period in which the overlap was found.
//
// docs/PHYSICS.md gives the rules in full. Everything runs on the game thread. The colliders,
// bodies and joints report their changes to the simulation behind this face, which is private
// to the physics folder (PhysicsSimulation.h).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Math.h"
#include "platform/World.h"

namespace kd {

class PhysicsSimulation;

class PhysicsWorld final : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics world of `world`, or null when it has none.
    static PhysicsWorld* Of(const World& world);

    /// World gravity, (0, -9.81, 0) unless set; a change holds from the next step. A value
    /// that is not finite is ignored.
    void SetGravity(Vec3 gravity);

    /// What the simulation holds after the last step.
    struct Stats {
        std::size_t colliders = 0;   ///< colliders switched on, on live objects
        std::size_t bodies = 0;      ///< rigid bodies of live objects
        std::size_t joints = 0;      ///< joints simulating
        std::size_t candidates = 0;  ///< object pairs whose bounds meet, tested in detail
        std::size_t pairs = 0;       ///< collider pairs overlapping or touching
        std::size_t events = 0;      ///< events of the last step, before the checks at delivery
    };
    Stats GetStats() const;

    /// Memory blocks that Bullet has taken from the general heap so far, in this process. Bullet's
    /// allocations are recycled, so in steady play this count stops growing.
    static std::uint64_t BulletHeapBlocks();

    // ---- WorldSystem ----------------------------------------------------------------------

    void OnPhysicsStep(World& world, float step) override;
    void OnSceneUnloaded(World& world) override;

private:
    // The components reach the simulation through it (PhysicsSimulation::Of).
    friend class PhysicsSimulation;
    std::unique_ptr<PhysicsSimulation> simulation_;
};

}  // namespace kd
