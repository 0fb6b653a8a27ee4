#pragma once
// What happened in a run, for the trace and the end-of-run report: enemies spawned and killed
// by kind. Game code reports here once per event; this is the one place that writes those
// trace lines and keeps the counts.

#include <string_view>

#include "platform/Math.h"

namespace kd {

enum class EnemyKind { Soldier, Archer, Troll };
inline constexpr int kEnemyKinds = 3;

/// The data and trace name of a kind: "soldier", "archer", "troll".
std::string_view EnemyKindName(EnemyKind kind);

class RunLog {
public:
    /// An enemy was placed on the field; `king` tells a king troll (trolls only).
    static void Spawned(EnemyKind kind, Vec3 position, bool king = false);
    /// An enemy's death began; `by` names what killed it ("hero", "castle", "arrow", ...).
    static void Died(EnemyKind kind, Vec3 position, std::string_view by);
    /// An enemy took a hit that it survived; `health` is what it has left.
    static void Hurt(EnemyKind kind, Vec3 position, std::string_view by, int health);
    /// A fallen enemy dropped a coin (`rewardType` 0) or a reward of that type.
    static void Dropped(int rewardType, Vec3 position);

    static int SpawnedCount(EnemyKind kind);
    static int KilledCount(EnemyKind kind);
    /// Deaths of every kind but those at the castle's walls: the kills of the player's side.
    static int DefeatedCount();
    /// Forgets the counts (a new run in the same process, as tests do).
    static void Reset();
};

}  // namespace kd
