#pragma once
// Counts every allocation of the program it is linked into (it replaces operator new), so that
// a benchmark can show that a steady frame makes none.

namespace kd {

/// Allocations made through operator new since the program started.
long AllocationCount();

}  // namespace kd
