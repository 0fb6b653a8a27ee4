#pragma once
// Bullet allocates as objects meet and part (pair records, broadphase nodes, contact arrays)
// and frees again soon after. Its allocations go through this store, which keeps freed blocks
// by size class and hands them out again, so steady play takes nothing from the general heap.
// The store is process-wide, never shrinks, and serves one thread at a time.

#include <cstdint>

namespace kd::bullet_heap {

/// Routes Bullet's allocations through the store. Call before the first Bullet object is made;
/// later calls do nothing.
void Install();

/// Blocks taken from the general heap so far (fresh size-class blocks and large blocks).
std::uint64_t BlocksTaken();

}  // namespace kd::bullet_heap
