#pragma once
// The tie between a physics component and the simulation behind the physics world that
// simulates it. A copy of a component (a template copy, a pool fill) starts untied, so no
// runtime state travels with it.

#include <cstdint>

namespace kd {

class PhysicsSimulation;

/// Which slot of which simulation a component occupies; empty when it occupies none.
struct PhysicsLink {
    PhysicsLink() = default;
    /// Copies start empty: the copy is a new component that the world has not seen.
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) = delete;

    /// True while the component has a slot in `simulation`.
    bool Linked() const { return simulation != nullptr; }
    /// Unties the component (its slot is gone).
    void Clear() {
        simulation = nullptr;
        slot = -1;
    }

    PhysicsSimulation* simulation = nullptr;
    std::int32_t slot = -1;
};

}  // namespace kd
