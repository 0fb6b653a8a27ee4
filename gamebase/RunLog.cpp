/*
 * Counts enemy spawns and deaths and writes a trace event for each report. Spawned and Died update
 * the counters before they trace, while Hurt and Dropped only trace. The counters are one set
 * shared by the whole process, so they add up from run to run until Reset clears them.
 */
#include "gamebase/RunLog.h"

#include "platform/Trace.h"

#include <array>

namespace kd {

namespace {
struct Counts {
    std::array<int, kEnemyKinds> spawned{};
    std::array<int, kEnemyKinds> killed{};
    int defeated = 0;
};

// The name the castle gives the enemies that reach it.
constexpr std::string_view kAtTheCastle = "castle";
Counts counts;

std::size_t Index(EnemyKind kind) {
    // The enum's values serve as array slots, so a new kind needs kEnemyKinds raised with it, or
    // the counters are indexed out of bounds.
    return static_cast<std::size_t>(kind);
}
}  // namespace

int RunLog::SpawnedCount(EnemyKind kind) {
    return counts.spawned[Index(kind)];
}
int RunLog::KilledCount(EnemyKind kind) {
    return counts.killed[Index(kind)];
}
int RunLog::DefeatedCount() {
    return counts.defeated;
}
void RunLog::Reset() {
    counts = {};
}

std::string_view EnemyKindName(EnemyKind kind) {
    switch (kind) {
        case EnemyKind::Soldier:
            return "soldier";
        case EnemyKind::Archer:
            return "archer";
        case EnemyKind::Troll:
            return "troll";
    }
    return "enemy";
}

void RunLog::Spawned(EnemyKind kind, Vec3 position, bool king) {
    ++counts.spawned[Index(kind)];
    TraceEvent e("spawn");
    e.Field("kind", EnemyKindName(kind)).Field("position", position);
    // A king flag passed for another kind is left out of the trace.
    if (kind == EnemyKind::Troll) {
        e.Field("king", king);
    }
}

void RunLog::Died(EnemyKind kind, Vec3 position, std::string_view by) {
    ++counts.killed[Index(kind)];
    // Three deaths, one of them by "castle", add 3 to the killed counts but only 2 to defeated.
    if (by != kAtTheCastle) {
        ++counts.defeated;
    }
    TraceEvent("death")
        .Field("kind", EnemyKindName(kind))
        .Field("position", position)
        .Field("by", by);
}

void RunLog::Hurt(EnemyKind kind, Vec3 position, std::string_view by, int health) {
    TraceEvent("hit")
        .Field("kind", EnemyKindName(kind))
        .Field("position", position)
        .Field("by", by)
        .Field("health", health);
}

void RunLog::Dropped(int rewardType, Vec3 position) {
    TraceEvent e("drop");
    if (rewardType == 0) {
        e.Field("kind", "coin");
    } else {
        e.Field("kind", "reward").Field("type", rewardType);
    }
    e.Field("position", position);
}

}  // namespace kd
