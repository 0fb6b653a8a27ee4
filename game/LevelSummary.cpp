/*
 * Turns running totals into figures for one level and writes them to the win screen once. The
 * first frame stores the defeat count and the unpaused time as baselines, so both must be taken
 * before a later frame fills the screen with the differences. Until then each frame with a live
 * game manager samples the hero's streak, keeping the highest.
 */
#include "game/LevelSummary.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/GameManager.h"
#include "gamebase/PreferenceKeys.h"
#include "gamebase/RunLog.h"
#include "hero/HeroMovementController.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Label.h"

namespace kd {

namespace {

double PlayedSeconds(const World& world) {
    return world.RealTime() - world.PausedRealTime();
}

}  // namespace

std::string SummaryText(int kills, int coins, double seconds, int bestStreak) {
    // Negative time counts as zero and fractions are dropped: 125.9 gives 125, shown as 2:05.
    // Minutes never roll into hours, so 3600 reads 60:00.
    const int whole = static_cast<int>(std::floor(std::max(seconds, 0.0)));
    const int secs = whole % 60;
    return "Enemies defeated: " + std::to_string(kills) +
           "\nCoins collected: " + std::to_string(coins) + "\nTime: " + std::to_string(whole / 60) +
           (secs < 10 ? ":0" : ":") + std::to_string(secs) +
           "\nBest streak: " + std::to_string(bestStreak);
}

void LevelSummary::VisitFields(FieldVisitor& v) {
    v("_summary", _summary).Required();
    v("_title", _title);
    v("_subtitle", _subtitle);
    v("_nextCaption", _nextCaption);
    v("campaignTitle", campaignTitle);
    v("campaignSubtitle", campaignSubtitle);
    v("campaignCaption", campaignCaption);
}

void LevelSummary::OnFirstFrame() {
    _defeatedAtStart = RunLog::DefeatedCount();
    _playedAtStart = PlayedSeconds(*GetWorld());
}

void LevelSummary::OnFrame() {
    const GameManager* game = GameManager::instance.Get();
    if (_filled || game == nullptr) {
        return;
    }
    // Sampled before the win check, so a streak reached by the winning frame still counts.
    if (const HeroMovementController* hero = HeroMovementController::instance.Get()) {
        _bestStreak = std::max(_bestStreak, hero->_killStreak);
    }
    if (game->Win) {
        Fill();
    }
}

void LevelSummary::Fill() {
    _filled = true;
    // Relies on OnFrame having found the game manager non-null.
    const GameManager& game = *GameManager::instance;
    _summary->SetText(SummaryText(RunLog::DefeatedCount() - _defeatedAtStart, game.CoinsCollected(),
                                  PlayedSeconds(*GetWorld()) - _playedAtStart, _bestStreak));
    if (!LastLevel()) {
        return;
    }
    for (auto [label, text] :
         {std::pair{_title.Get(), &campaignTitle}, std::pair{_subtitle.Get(), &campaignSubtitle},
          std::pair{_nextCaption.Get(), &campaignCaption}}) {
        // An empty replacement leaves the label's own text in place.
        if (label != nullptr && !text->empty()) {
            label->SetText(*text);
        }
    }
}

bool LevelSummary::LastLevel() const {
    const GameManager& game = *GameManager::instance;
    const PreferenceStore* prefs = GetWorld()->Preferences();
    const int level = prefs != nullptr ? prefs->GetInt(keys::kLevelValue) : 0;
    // The stored level counts from zero: with three entries, level 2 is the last.
    return level + 1 >= static_cast<int>(game.LevelPrefs.size());
}

}  // namespace kd
