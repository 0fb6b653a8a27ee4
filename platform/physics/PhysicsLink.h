#pragma once
// The tie between a physics component and the physics world that simulates it. A copy of a
// component (a template copy, a pool fill) starts untied, so no runtime state travels with it.

#include <cstdint>

namespace kd {

class PhysicsWorld;

/// Which slot of which physics world a component occupies; empty when it occupies none.
struct PhysicsLink {
    PhysicsLink() = default;
    /// Copies start empty: the copy is a new component that the world has not seen.
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) = delete;

    /// True while the component has a slot in `world`.
    bool Linked() const { return world != nullptr; }
    /// Unties the component (its slot is gone).
    void Clear() {
        world = nullptr;
        slot = -1;
    }

    PhysicsWorld* world = nullptr;
    std::int32_t slot = -1;
};

}  // namespace kd
