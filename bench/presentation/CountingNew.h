#pragma once
// Counts heap allocations: this program replaces the global operator new (CountingNew.cpp, a unit
// of its own so that no caller sees the replacement inlined).

namespace kd {

/// Allocations through operator new since the program began.
long AllocationCount();

}  // namespace kd
