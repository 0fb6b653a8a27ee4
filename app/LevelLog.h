#pragma once
// Watches the levels of a run go by: when each one ends (won or lost) and when the next begins.
// The autoplay demo prints a line per level from it, and runs stop on it.

#include <cstdio>

#include "platform/Handle.h"

namespace kd {

class World;

class LevelLog {
public:
    /// Looks at the world after a frame. When a level has just ended and `out` is set, prints
    /// "level L: won|lost after T s, money M" (T in scaled seconds since the level began).
    void Observe(const World& world, std::FILE* out);
    /// Levels won and then left for the next one (its scene loaded, its progress loaded).
    int LevelsGoneOn() const { return levelsGoneOn_; }
    /// True once a level has been lost.
    bool AnyLost() const { return anyLost_; }

private:
    ObjectRef level_;  // the current scene's GameManager object
    double levelStart_ = 0.0;
    bool reported_ = false;
    bool won_ = false;
    int levelsGoneOn_ = 0;
    bool anyLost_ = false;
};

}  // namespace kd
