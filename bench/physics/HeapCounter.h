#pragma once
// Counts the allocations this program makes from the general heap through operator new.

#include <cstdint>

namespace kd::bench {

/// operator new calls so far, in this process.
std::uint64_t HeapAllocations();

}  // namespace kd::bench
