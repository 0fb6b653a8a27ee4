/*
 * Gathers the state of a run from the world, the game's singletons and the run log into one JSON
 * object. The outcome word is the base: a level has ended when that word is no longer "running",
 * and the report carries the same word. A singleton that is not there gives a zero, or "running",
 * instead of stopping the report.
 */
#include "app/RunReport.h"

#include <nlohmann/json.hpp>

#include "castle/CastleManager.h"
#include "game/GameManager.h"
#include "gamebase/PreferenceKeys.h"
#include "gamebase/RunLog.h"
#include "hero/CircleController.h"
#include "hero/HeroMovementController.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"

namespace kd {

// Win is tested first, so a level with both flags set reads "won". Without a GameManager the
// answer is "running".
std::string_view Outcome(const World&) {
    const GameManager* game = GameManager::instance.Get();
    if (game != nullptr && game->Win) {
        return "won";
    }
    return game != nullptr && game->Lost ? "lost" : "running";
}

bool LevelEnded(const World& world) {
    return Outcome(world) != "running";
}

std::string ReportJson(const World& world, const std::vector<LevelRecord>& levels) {
    // The ordered type keeps keys as inserted, so the order of the assignments below is the order
    // in the output.
    nlohmann::ordered_json report;
    report["outcome"] = Outcome(world);
    report["level"] =
        world.Preferences() != nullptr ? world.Preferences()->GetInt(keys::kLevelValue) : 0;
    report["frames"] = world.FrameCount();
    report["realSeconds"] = world.RealTime();
    report["scaledSeconds"] = world.Time();
    const GameManager* game = GameManager::instance.Get();
    report["money"] = game != nullptr ? game->money : 0;
    const HeroMovementController* hero = HeroMovementController::instance.Get();
    report["weapon"] = hero != nullptr ? hero->weaponValue : 0;
    const CastleManager* castle = CastleManager::instance.Get();
    report["castle"] = castle != nullptr ? castle->_partValue : 0;
    for (const EnemyKind kind : {EnemyKind::Soldier, EnemyKind::Archer, EnemyKind::Troll}) {
        const std::string name(EnemyKindName(kind));
        // The first kind creates the "spawned" and "killed" objects; a kind with a count of 0
        // still gets its entry.
        report["spawned"][name] = RunLog::SpawnedCount(kind);
        report["killed"][name] = RunLog::KilledCount(kind);
    }
    const CircleController* circle = CircleController::instance.Get();
    report["circleScale"] = circle != nullptr ? circle->Object().LocalScale().x : 0.0f;
    // Set before the loop, so that a run without levels reports [] rather than no key.
    report["levels"] = nlohmann::ordered_json::array();
    for (const LevelRecord& played : levels) {
        report["levels"].push_back({{"level", played.level},
                                    {"outcome", played.outcome},
                                    {"realSeconds", played.realSeconds},
                                    {"scaledSeconds", played.scaledSeconds},
                                    {"money", played.money}});
    }
    return report.dump();
}

}  // namespace kd
