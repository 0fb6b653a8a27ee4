#include "game/StoredValues.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/Log.h"

namespace kd {

int ClampStoredIndex(int value, std::size_t count, const char* what) {
    const int last = std::max(0, static_cast<int>(count) - 1);
    const int clamped = std::clamp(value, 0, last);
    if (clamped != value) {
        LogLine("keepdash: stored " + std::string(what) + " " + std::to_string(value) +
                " is outside 0.." + std::to_string(last) + "; using " + std::to_string(clamped));
    }
    return clamped;
}

// Money is never below 0 in play: a negative stored amount was made outside the game.
int ClampStoredMoney(int value) {
    if (value >= 0) {
        return value;
    }
    LogLine("keepdash: stored money " + std::to_string(value) + " is below 0; using 0");
    return 0;
}

// Stored counters are outside input: at the ends of their range they hold instead of wrapping
// round (a player's money gone, "LevelIndex" gone backward).
int SaturatingAdd(int value, int amount) {
    const std::int64_t sum = std::int64_t{value} + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace kd
