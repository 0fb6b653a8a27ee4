#pragma once
// Watches the levels of a run go by: when each one ends (won or lost) and when the next begins.
// The autoplay demo prints a line per level from it, runs stop on it, and the report lists the
// levels it saw. It keeps the latest kKeptLevels levels only, so that a run of hours holds as
// much as a run of minutes.

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/Handle.h"

namespace kd {

class World;

/// One level as it was played: which, how it ended, how long it took, the money at its end.
struct LevelRecord {
    int level = 0;               ///< "LevelValue" while it was played
    std::string_view outcome;    ///< "won", "lost", or "running" for one not ended yet
    double realSeconds = 0.0;    ///< from its first frame to its end, as the player waited
    double scaledSeconds = 0.0;  ///< the same in game time (slow motion stretches real time)
    int money = 0;               ///< GameManager.money at its end
};

class LevelLog {
public:
    /// How many ended levels the log keeps: the latest ones.
    static constexpr std::size_t kKeptLevels = 256;

    /// Looks at the world after a frame. When a level has just ended and `out` is set, prints
    /// "level L: won|lost after T s, money M (R s real)" (T scaled, R real seconds since the
    /// level began).
    void Observe(const World& world, std::FILE* out);
    /// Levels won and then left for the next one (its scene loaded, its progress loaded).
    int LevelsGoneOn() const { return levelsGoneOn_; }
    /// True once a level has been lost.
    bool AnyLost() const { return anyLost_; }
    /// The latest kKeptLevels levels that ended, in the order played, then the level under way
    /// if any time of it has passed (outcome "running"); a level just begun when the run stops
    /// is not listed.
    std::vector<LevelRecord> Levels(const World& world) const;

private:
    LevelRecord Current(const World& world, std::string_view outcome) const;

    ObjectRef level_;  // the current scene's GameManager object
    double levelStart_ = 0.0;
    double levelStartReal_ = 0.0;
    bool reported_ = false;
    bool won_ = false;
    int levelsGoneOn_ = 0;
    bool anyLost_ = false;
    std::array<LevelRecord, kKeptLevels> ended_{};  // a ring: the oldest is overwritten
    std::size_t endedCount_ = 0;                    // ever ended
};

}  // namespace kd
