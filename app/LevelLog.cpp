#include "app/LevelLog.h"

#include "game/GameManager.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace kd {

void LevelLog::Observe(const World& world, std::FILE* out) {
    const GameManager* game = GameManager::instance.Get();
    if (game == nullptr) {
        return;
    }
    // A level counts as gone on once the next one has loaded its progress, so that a run
    // stopped there quits with that progress in hand.
    if (ObjectRef(&game->Object()) != level_ && game->ProgressLoaded()) {
        if (won_) {
            ++levelsGoneOn_;
        }
        level_ = ObjectRef(&game->Object());
        levelStart_ = world.Time();
        reported_ = false;
        won_ = false;
    }
    if (reported_ || !(game->Win || game->Lost)) {
        return;
    }
    reported_ = true;
    won_ = game->Win;
    anyLost_ = anyLost_ || !game->Win;
    if (out != nullptr) {
        std::fprintf(out, "level %d: %s after %.1f s, money %d\n",
                     world.Preferences()->GetInt("LevelValue"), game->Win ? "won" : "lost",
                     world.Time() - levelStart_, game->money);
        std::fflush(out);
    }
}

}  // namespace kd
