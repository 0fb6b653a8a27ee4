#pragma once
// Counts allocations from the general heap, so benchmarks can report how many a frame makes.
// Linking this replaces the global operator new of the benchmark program.
//
// To find where a measured frame allocates, run a benchmark with KEEPDASH_ALLOC_TRACE=1 in the
// environment: every allocation made while the count is watched prints its call stack to stderr
// (module and offset, for addr2line -f -C -e PROGRAM OFFSET).

#include <cstdint>

namespace kd::bench {

/// Allocations made through the global operator new since the program began.
std::uint64_t HeapAllocations();

/// Marks the frames being measured: while on, and only under KEEPDASH_ALLOC_TRACE, each
/// allocation prints its call stack. Costs one flag store when tracing is off.
void WatchAllocations(bool on);

}  // namespace kd::bench
