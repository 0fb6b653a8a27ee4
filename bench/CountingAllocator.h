#pragma once
// Counts allocations from the general heap, so benchmarks can report how many a frame makes.
// Linking this replaces the global operator new of the benchmark program.

#include <cstdint>

namespace kd::bench {

/// Allocations made through the global operator new since the program began.
std::uint64_t HeapAllocations();

}  // namespace kd::bench
