/*
 * Turns the current game manager's win and loss flags into one record per level. Observe, meant to
 * run after each step, first looks for a new manager object, which restarts the per-level state,
 * and then for a result, which it stores once in a ring. Levels reads the ring back and adds the
 * level in progress; both build their records through Current.
 */
#include "app/LevelLog.h"

#include <algorithm>

#include "game/GameManager.h"
#include "gamebase/PreferenceKeys.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"

namespace kd {

void LevelLog::Observe(const World& world, std::FILE* out) {
    const GameManager* game = GameManager::instance.Get();
    if (game == nullptr) {
        return;
    }
    // A level counts as gone on once the next one has loaded its progress, so that a run
    // stopped there quits with that progress in hand.
    if (ObjectRef(&game->Object()) != level_ && game->ProgressLoaded()) {
        // Still the previous level's result, so it must be read before the reset below. A lost
        // level adds nothing here.
        if (won_) {
            ++levelsGoneOn_;
        }
        level_ = ObjectRef(&game->Object());
        levelStart_ = world.Time();
        levelStartReal_ = world.RealTime();
        reported_ = false;
        won_ = false;
    }
    // Win or Lost may stay set for many frames; reported_ lets only the first of them through.
    if (reported_ || !(game->Win || game->Lost)) {
        return;
    }
    reported_ = true;
    won_ = game->Win;
    anyLost_ = anyLost_ || !game->Win;
    // With 256 slots, the 257th level to end (endedCount_ 256) lands in slot 0, over the first.
    LevelRecord& ended = ended_[endedCount_ % kKeptLevels];
    ended = Current(world, won_ ? "won" : "lost");
    ++endedCount_;
    if (out != nullptr) {
        std::fprintf(out, "level %d: %s after %.1f s, money %d (%.1f s real)\n", ended.level,
                     ended.outcome.data(), ended.scaledSeconds, ended.money, ended.realSeconds);
        std::fflush(out);
    }
}

LevelRecord LevelLog::Current(const World& world, std::string_view outcome) const {
    LevelRecord record;
    record.level =
        world.Preferences() != nullptr ? world.Preferences()->GetInt(keys::kLevelValue) : 0;
    record.outcome = outcome;
    record.realSeconds = world.RealTime() - levelStartReal_;
    record.scaledSeconds = world.Time() - levelStart_;
    const GameManager* game = GameManager::instance.Get();
    record.money = game != nullptr ? game->money : 0;
    return record;
}

std::vector<LevelRecord> LevelLog::Levels(const World& world) const {
    std::vector<LevelRecord> levels;
    const std::size_t kept = std::min(endedCount_, kKeptLevels);
    levels.reserve(kept + 1);
    // After 300 ended levels, i runs from 44 to 299: slots 44 to 255, then 0 to 43, oldest first.
    for (std::size_t i = endedCount_ - kept; i < endedCount_; ++i) {
        levels.push_back(ended_[i % kKeptLevels]);
    }
    const GameManager* game = GameManager::instance.Get();
    // A manager Observe has not taken up yet fails this comparison, since levelStart_ would still
    // belong to the level before.
    const bool underWay = game != nullptr && ObjectRef(&game->Object()) == level_ && !reported_;
    if (underWay && world.Time() > levelStart_) {
        levels.push_back(Current(world, "running"));
    }
    return levels;
}

}  // namespace kd
