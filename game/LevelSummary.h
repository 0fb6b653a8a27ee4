#pragma once
// The win screen's summary of the level: the enemies cut down, the coins collected, the time
// played (real seconds, pauses left out) and the best kill streak. When the won level is the
// campaign's last, the screen also says that "Next level" starts the campaign again at level 1,
// with the money and upgrades the player has.
//
// It sits on an object live through the whole level, since the streak is watched all along.

#include <string>

#include "platform/Behaviour.h"
#include "platform/Handle.h"

namespace kd {

class Label;

class LevelSummary final : public Behaviour {
    KD_COMPONENT(LevelSummary)

public:
    /// Counts from the level's first frame.
    void OnFirstFrame() override;
    /// Keeps the best streak; fills the win screen once the level is won.
    void OnFrame() override;

    void VisitFields(FieldVisitor& v) override;

    Ref<Label> _summary;   ///< the summary's lines
    Ref<Label> _title;     ///< the win screen's title, subtitle and button caption, which the
    Ref<Label> _subtitle;  ///< campaign's last level replaces with the texts below
    Ref<Label> _nextCaption;
    std::string campaignTitle;
    std::string campaignSubtitle;
    std::string campaignCaption;

private:
    void Fill();
    bool LastLevel() const;

    bool _filled = false;
    int _bestStreak = 0;
    int _defeatedAtStart = 0;
    double _playedAtStart = 0.0;  // real seconds of unpaused frames when the level began
};

/// The summary's text for these figures, as the win screen shows it.
std::string SummaryText(int kills, int coins, double seconds, int bestStreak);

}  // namespace kd
