#pragma once
// The tutorial: a first-run lesson, one step at a time, and the later levels' introductions of
// what is new there (archers, trolls, the first reward, water), each shown the first time it
// appears. A step that needs reading is a card over the dimmed, held game (PauseReason::
// Tutorial) with a "Got it" button (the object "Tutorial Button") and a "Skip" button; the
// throw is a hint over the running game, and the waves are held until the first throw, so that
// no enemy reaches the castle before it; the ring is held at its size meanwhile, since nothing
// the player could do would save it (traced as `ringHold`). Skip ends all teaching for good; the
// settings' button "Tutorial" (Replay) starts it again.
//
// The store remembers what has been seen (keys::kTutorialLesson and the four introduction
// keys), so a level lost midway goes on with the lesson where it stopped. A run teaches only
// when `teaches` says so (the app: a windowed first run, or --tutorial), so seeded runs keep
// their timings. Every step is traced as `tutorial` (docs/TRACE.md).

#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kd {

class Label;
class SceneObject;

class TutorialController final : public Behaviour {
    KD_COMPONENT(TutorialController)

public:
    /// True when this run teaches; set by the app before the first scene, and by Replay.
    static inline bool teaches = false;

    /// The shown card has been read: it closes, its step is done and the game goes on.
    void Next();
    /// Ends the shown step and every one still to come, for good.
    void Skip();
    /// Forgets every step seen and plays the level again from its last save, with the lesson.
    void Replay();

    /// Holds the waves when the lesson begins with the throw.
    void OnCreate() override;
    /// Counts what the level holds at its start, so that only what is new shows.
    void OnFirstFrame() override;
    /// Shows the next step whose moment has come and holds the ring while the throw's hint
    /// waits; closes everything when the level ends.
    void OnFrame() override;

    void VisitFields(FieldVisitor& v) override;

    ObjectRef _card;  ///< the modal card: dim, panel, title, text, "Tutorial Button", "Skip"
    Ref<Label> _cardTitle;
    Ref<Label> _cardText;
    ObjectRef _hint;  ///< the throw's banner over the running game, with its own "Skip"
    Ref<Label> _hintText;
    ObjectRef _waves;                        ///< held (inactive) until the first throw
    std::vector<ObjectRef> _abilityButtons;  ///< any of them shown: the first reward is in

    /// What the player is taught, in the lesson's order, then the introductions.
    enum class Step { Throw, Ring, Kills, Coins, Shop, Mask, Archers, Trolls, Reward, Water, None };

private:
    bool Enabled() const;
    Step Due();
    Step DueInLesson(int seen);
    bool Appeared(Step step);
    void Show(Step step);
    void Finish(Step step, std::string_view state);
    void HoldWaves(bool held);
    void HoldRing();
    void LetRingGo();
    void CloseAll();

    Step _shown = Step::None;
    bool _closed = false;      // the level is over: nothing more is shown in this scene
    double _stepSince = 0.0;   // scaled time at which the lesson's current step became due
    int _defeatedAtStart = 0;  // counts of the run's log when the scene began
    int _archersAtStart = 0;
    int _trollsAtStart = 0;
    int _purchasesAtStart = 0;
    std::vector<SceneObject*> _found;  // reused by the search for water
};

/// Registers "TutorialController.Next", "TutorialController.Skip", "TutorialController.Replay".
void RegisterTutorialOperations();

}  // namespace kd
