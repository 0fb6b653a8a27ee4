#pragma once
// Values read from the preference store are outside input: the game brings them into range
// with a log line instead of trusting them, and its counters hold at the ends of their range.

#include <cstddef>

namespace kd {

/// `value` clamped to 0..count-1 (0 for an empty list); a changed value is logged, naming it
/// `what` ("stored level 7 is outside 0..2; using 2").
int ClampStoredIndex(int value, std::size_t count, const char* what);
/// `value`, or 0 with a log line when it is below 0.
int ClampStoredMoney(int value);
/// `value + amount`, held at the ends of int's range instead of wrapping round.
int SaturatingAdd(int value, int amount);

}  // namespace kd
