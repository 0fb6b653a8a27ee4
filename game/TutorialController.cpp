/*
 * Decides on each frame whether a teaching step is due, shows it and records it as seen. OnFrame
 * asks Due only while no step is shown; Show then puts up the hint or the card, and Finish,
 * reached by a throw, Next or Skip, stores the progress and undoes the holds. The waves, the ring
 * and the pause are held separately, and each has to be let go on the way out. CloseAll ends a
 * step at the level's end without storing it.
 */
#include "game/TutorialController.h"

#include <algorithm>
#include <array>

#include "game/GameManager.h"
#include "game/PauseController.h"
#include "gamebase/PreferenceKeys.h"
#include "gamebase/RunLog.h"
#include "gamebase/Tags.h"
#include "hero/CircleController.h"
#include "hero/HeroMovementController.h"
#include "platform/Operations.h"
#include "platform/SceneObject.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Label.h"

namespace kd {

namespace {

using Step = TutorialController::Step;

struct Lesson {
    std::string_view name;  // the trace's step name
    std::string_view key;   // introductions only: 1 once shown
    // Empty for the throw, whose hint shows a text alone.
    std::string_view title;
    std::string_view text;
};

// Indexed by Step. The lesson's steps share keys::kTutorialLesson, which counts them.
constexpr std::array<Lesson, 10> kLessons{{
    {"throw", "", "",
     "Drag across the screen and let go:\nthe hero dashes off and cuts down\nwhat he "
     "meets. The enemies march\nafter your first throw."},
    {"ring", "", "THE RING",
     "The ring around the castle is\nits life. It shrinks slowly, and\neach enemy that "
     "reaches the\ncastle shrinks it more.\nWhen it is gone, the level is lost."},
    {"kills", "", "KILLS",
     "Each enemy you cut down\ngrows the ring back a little.\nKeep them away from the "
     "castle!"},
    {"coins", "", "COINS",
     "Fallen enemies drop coins.\nDash through them to collect\nthem: coins buy upgrades."},
    {"shop", "", "THE SHOP",
     "The shop button is open:\ntap it to buy a better sword\nor a stronger castle. The "
     "game\nwaits while the shop is open."},
    {"mask", "", "THE MASK",
     "Buy both upgrades this level\nallows, keep more than 50 coins,\nthen touch one more "
     "coin:\na mask falls by the castle.\nPick it up to win the level."},
    {"archers", keys::kTutorialArchers, "ARCHERS",
     "Archers shoot at the castle\nfrom afar: each arrow shrinks\nthe ring. Reach them "
     "first."},
    {"trolls", keys::kTutorialTrolls, "TROLLS",
     "Trolls take several hits.\nA troll at the walls hurts\nthe ring badly: strike it "
     "again\nand again."},
    {"reward", keys::kTutorialReward, "A REWARD",
     "You picked up a reward: its\nbutton is now on the screen.\nTap it to use the ability."},
    {"water", keys::kTutorialWater, "WATER",
     "A pond has appeared. Water\nflings the hero off to a random\nside: throw around it."},
}};

// The order is the priority: when two are new at once, the earlier one shows and the other waits
// until it is closed.
constexpr std::array kIntroductions{Step::Archers, Step::Trolls, Step::Reward, Step::Water};
// Mask is step 5, so this is 6. The stored count runs from 0 to 6 and is also the number of the
// next step, which is why the lesson's steps must come first in Step, without gaps.
constexpr int kLessonSteps = static_cast<int>(Step::Mask) + 1;
// Scaled seconds between the first throw and the ring's card: the hero lands first.
constexpr double kRingDelay = 2.0;

// Not for Step::None: its number, 10, is one past the end of the table.
const Lesson& LessonOf(Step step) {
    return kLessons[static_cast<std::size_t>(step)];
}

bool InLesson(Step step) {
    return static_cast<int>(step) < kLessonSteps;
}

}  // namespace

void TutorialController::VisitFields(FieldVisitor& v) {
    v("_card", _card).Required();
    v("_cardTitle", _cardTitle);
    v("_cardText", _cardText).Required();
    v("_hint", _hint).Required();
    v("_hintText", _hintText).Required();
    v("_waves", _waves);
    v("_abilityButtons", _abilityButtons);
}

// Due and Finish use the store without a test of their own; they rely on this having held before a
// step is looked for or shown.
bool TutorialController::Enabled() const {
    return teaches && GetWorld()->Preferences() != nullptr;
}

void TutorialController::OnCreate() {
    _found.reserve(8);
    // Only a lesson at its very start holds the waves. One resumed at a later step has no throw to
    // wait for, and nothing would let them go.
    if (Enabled() && GetWorld()->Preferences()->GetInt(keys::kTutorialLesson) == 0) {
        HoldWaves(true);
    }
}

// After the game manager's (the HUD comes later in the scene): the progress is loaded, and
// what is new in this level is counted from here.
void TutorialController::OnFirstFrame() {
    _defeatedAtStart = RunLog::DefeatedCount();
    _archersAtStart = RunLog::SpawnedCount(EnemyKind::Archer);
    _trollsAtStart = RunLog::SpawnedCount(EnemyKind::Troll);
    if (const GameManager* game = GameManager::instance.Get()) {
        // The mask's card compares this sum with the current one, so it comes due once the sum has
        // grown in this level.
        _purchasesAtStart = game->_pricesWValue + game->_pricesCValue;
    }
    // A lesson resumed at the ring has no throw finished in this scene, so its delay runs from
    // here.
    _stepSince = GetWorld()->Time();
}

void TutorialController::OnFrame() {
    if (!Enabled() || _closed) {
        return;
    }
    const GameManager* game = GameManager::instance.Get();
    if (game == nullptr) {
        return;
    }
    // Comes before the steps, so that a card still open when the level ends is closed and no new
    // one follows.
    if (game->LevelOver()) {
        CloseAll();
        return;
    }
    if (_shown == Step::Throw) {
        const HeroMovementController* hero = HeroMovementController::instance.Get();
        if (hero != nullptr && hero->Throws() > 0) {
            Finish(Step::Throw, "done");
        } else {
            // Asked again each frame, so a ring that was not there when the hint came up, or has
            // been let go since, is held too. Once it is held the call does nothing.
            HoldRing();
        }
        return;
    }
    // A card waits for Next or Skip; nothing in the game closes it but the end of the level.
    if (_shown != Step::None) {
        return;
    }
    if (const Step due = Due(); due != Step::None) {
        Show(due);
    }
}

TutorialController::Step TutorialController::Due() {
    const int seen = GetWorld()->Preferences()->GetInt(keys::kTutorialLesson);
    // The lesson goes first but does not block the introductions: with 3 stored and no coin
    // collected yet, an archer's card can still show.
    if (seen < kLessonSteps) {
        if (const Step step = DueInLesson(seen); step != Step::None) {
            return step;
        }
        if (seen == 0) {
            return Step::None;  // nothing comes before the first throw
        }
    }
    for (const Step step : kIntroductions) {
        // The key is tested first, so the search for water stops once its card has been seen.
        if (GetWorld()->Preferences()->GetInt(LessonOf(step).key) == 0 && Appeared(step)) {
            return step;
        }
    }
    return Step::None;
}

// The lesson's step `seen` when its moment has come.
TutorialController::Step TutorialController::DueInLesson(int seen) {
    const Step step = static_cast<Step>(seen);
    // OnFrame has found the game manager before it calls Due, so it is not tested again here.
    const GameManager& game = *GameManager::instance;
    switch (step) {
        case Step::Throw:
            return step;
        case Step::Ring:
            return GetWorld()->Time() - _stepSince >= kRingDelay ? step : Step::None;
        case Step::Kills:
            // Compared with the count at the scene's start, so defeats already in the log then do
            // not bring up the card.
            return RunLog::DefeatedCount() > _defeatedAtStart ? step : Step::None;
        case Step::Coins:
            return game.CoinsCollected() > 0 ? step : Step::None;
        case Step::Shop:
            return game.upgradeButton && game.upgradeButton->IsLive() ? step : Step::None;
        case Step::Mask:
            return game._pricesWValue + game._pricesCValue > _purchasesAtStart ? step : Step::None;
        default:
            return Step::None;
    }
}

// Archers and trolls are counted against the scene's start; the reward and the water are judged by
// what is there now.
bool TutorialController::Appeared(Step step) {
    switch (step) {
        case Step::Archers:
            return RunLog::SpawnedCount(EnemyKind::Archer) > _archersAtStart;
        case Step::Trolls:
            return RunLog::SpawnedCount(EnemyKind::Troll) > _trollsAtStart;
        case Step::Reward:
            return std::any_of(_abilityButtons.begin(), _abilityButtons.end(),
                               [](const ObjectRef& b) { return b && b->IsLive(); });
        case Step::Water:
            // Cleared first, or finds from an earlier frame would count as water.
            _found.clear();
            GetWorld()->FindWithTag(tags::kWater, _found);
            return !_found.empty();
        default:
            return false;
    }
}

void TutorialController::Show(Step step) {
    _shown = step;
    const Lesson& lesson = LessonOf(step);
    TraceEvent("tutorial").Field("step", lesson.name).Field("state", "shown");
    // The throw must be made in the running game, so this branch returns before the pause is held.
    if (step == Step::Throw) {
        if (Label* text = _hintText.Get()) {
            text->SetText(lesson.text);
        }
        SetActive(_hint, true);
        HoldRing();
        return;
    }
    if (Label* title = _cardTitle.Get()) {
        title->SetText(lesson.title);
    }
    _cardText->SetText(lesson.text);
    SetActive(_card, true);
    HoldPause(PauseReason::Tutorial, true);
}

// Closes the shown step and notes it as seen, so that neither this level nor a later one shows
// it again.
void TutorialController::Finish(Step step, std::string_view state) {
    PreferenceStore& prefs = *GetWorld()->Preferences();
    const Lesson& lesson = LessonOf(step);
    TraceEvent("tutorial").Field("step", lesson.name).Field("state", state);
    if (InLesson(step)) {
        // Stores the number of the next step: finishing Coins, step 3, stores 4, which is Shop.
        prefs.SetInt(keys::kTutorialLesson, static_cast<int>(step) + 1);
        _stepSince = GetWorld()->Time();
    } else {
        prefs.SetInt(lesson.key, 1);
    }
    // The other steps leave the waves alone, as they are held for the throw only.
    if (step == Step::Throw) {
        HoldWaves(false);
    }
    // The hint, the card, the ring and the pause are let go whichever step it was; for those not
    // in use this changes nothing.
    LetRingGo();
    _shown = Step::None;
    SetActive(_hint, false);
    SetActive(_card, false);
    HoldPause(PauseReason::Tutorial, false);
}

void TutorialController::Next() {
    if (_shown != Step::None) {
        Finish(_shown, "done");
    }
}

void TutorialController::Skip() {
    if (!Enabled()) {
        return;
    }
    // Must come before the writes below: skipping the ring's card stores 2 here, which would
    // otherwise replace the final 6 and leave the lesson open.
    if (_shown != Step::None) {
        Finish(_shown, "skipped");
    }
    PreferenceStore& prefs = *GetWorld()->Preferences();
    prefs.SetInt(keys::kTutorialLesson, kLessonSteps);
    for (const Step step : kIntroductions) {
        prefs.SetInt(LessonOf(step).key, 1);
    }
    // Finish frees the waves only for a shown throw; this also covers a Skip that comes before the
    // hint is up.
    HoldWaves(false);
}

void TutorialController::Replay() {
    // Static, so it outlasts this controller: the next one's OnCreate needs it to hold the waves
    // again.
    teaches = true;
    PreferenceStore* prefs = GetWorld()->Preferences();
    GameManager* game = GameManager::instance.Get();
    if (prefs == nullptr || game == nullptr) {
        return;
    }
    TraceEvent("tutorial").Field("step", "lesson").Field("state", "again");
    prefs->SetInt(keys::kTutorialLesson, 0);
    for (const Step step : kIntroductions) {
        prefs->SetInt(LessonOf(step).key, 0);
    }
    game->CloseSetting();
    // As a quit would: the level starts again from what the player has, not from its last start.
    game->Save();
    game->RestartGame();
}

void TutorialController::HoldWaves(bool held) {
    SetActive(_waves, !held);
}

void TutorialController::HoldRing() {
    CircleController* ring = CircleController::instance.Get();
    // Testing Held first keeps the trace to one line per change, though OnFrame calls this again
    // and again.
    if (ring != nullptr && !ring->Held()) {
        ring->SetHeld(true);
        TraceEvent("ringHold").Field("value", true);
    }
}

void TutorialController::LetRingGo() {
    CircleController* ring = CircleController::instance.Get();
    if (ring != nullptr && ring->Held()) {
        ring->SetHeld(false);
        TraceEvent("ringHold").Field("value", false);
    }
}

// Unlike Finish it writes nothing to the store, so a step cut off by the level's end is shown
// again when it next comes due. _closed is not reset, which keeps OnFrame quiet from here on.
void TutorialController::CloseAll() {
    _closed = true;
    LetRingGo();
    if (_shown != Step::None) {
        TraceEvent("tutorial").Field("step", LessonOf(_shown).name).Field("state", "closed");
        _shown = Step::None;
    }
    SetActive(_hint, false);
    SetActive(_card, false);
    HoldPause(PauseReason::Tutorial, false);
}

void RegisterTutorialOperations() {
    Operations::Register<&TutorialController::Next>("Next");
    Operations::Register<&TutorialController::Skip>("Skip");
    Operations::Register<&TutorialController::Replay>("Replay");
}

}  // namespace kd
