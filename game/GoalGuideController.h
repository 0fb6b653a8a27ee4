#pragma once
// What the HUD tells a player about the way to the end of a level, read from the game's state
// and written only to the HUD's own widgets (it changes no rule of play):
// - the goal line: the next step to a win (the upgrades the level asks for, then more than 50
//   money and a coin, then the dropped mask), hidden once the level is won or lost;
// - the first hint ("Drag and release to dash!"), shown until the hero's first throw and never
//   over the win or lose screen;
// - the mask: a banner for a few seconds when it falls and, while it lies off the screen, a
//   marker at the edge of the screen's free middle (inside the HUD's bands) pointing at it;
// - the shop: a card whose kind is at the level's limit says so in a word and shows no price,
//   and a note says why when the shop offers nothing to buy.

#include <string>
#include <string_view>

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace kd {

class GameManager;
class Label;

class GoalGuideController final : public Behaviour {
    KD_COMPONENT(GoalGuideController)

public:
    /// Where a level stands on the way to its end, as the goal line tells it.
    enum class Step {
        Hidden,     ///< won, lost, or the mask picked up: nothing left to do
        Upgrade,    ///< a kind is not at the level's limit yet
        Save,       ///< both at their limits, money 50 or less
        TouchCoin,  ///< finished: the next coin drops the mask
        PickMask,   ///< the mask lies on the field
    };

    /// The step of the current scene's level; Hidden without a game manager.
    Step CurrentStep() const { return _step; }
    /// The dropped mask while it lies on the field, else null.
    const SceneObject* Mask() const { return _mask.Get(); }

    /// Text of a card whose kind is at the level's limit.
    static constexpr std::string_view kAtLimit = "MAX";

    /// Keeps the sword card's own text for the cards below the limit, hides banner and marker.
    void OnFirstFrame() override;
    /// Shows or hides the hint, follows the mask, writes the goal line and the shop's texts.
    void OnFrame() override;

    void VisitFields(FieldVisitor& v) override;

    // Set by the scene; each may be left out.
    ObjectRef _hint;             ///< the first hint, shown until the first throw
    ObjectRef _goal;             ///< the goal line's panel
    Ref<Label> _goalText;        ///< its text
    ObjectRef _maskBanner;       ///< shown for `bannerSeconds` when the mask falls
    float bannerSeconds = 3.0f;  ///< scaled seconds
    ObjectRef _maskMarker;       ///< placed at the screen's edge toward an unseen mask
    ObjectRef _markerArrow;      ///< child of the marker, turned to point at the mask
    // Reference pixels from each screen edge to the marker's centre: the HUD's bands (the top
    // lines, the shop button, the ability column) are kept clear of the marker.
    float markerClearLeft = 60.0f;
    float markerClearRight = 60.0f;
    float markerClearBottom = 462.0f;  ///< above the shop button and the ability column
    float markerClearTop = 316.0f;     ///< below the top lines, the hint and the banner
    Ref<Label> _swordCaption;          ///< the sword card's plate under its buy button
    Ref<Label> _castleCaption;         ///< the castle card's plate
    Ref<Label> _shopNote;              ///< the shop's line that says why nothing can be bought

private:
    void ShowGoal(const GameManager& game);
    void ShowShop(const GameManager& game);
    void FollowMask(const GameManager& game);
    void PlaceMarker(Vec3 target);
    void ShowCard(const Ref<Label>& caption, const Ref<Label>& price, bool atLimit);
    Routine Announcing();

    Step _step = Step::Hidden;
    ObjectRef _mask;
    bool _maskSeen = false;  // the drop has been looked for in this scene
    std::string _needMore;   // the cards' own text, shown below the limit
    int _goalKey = -1;       // what the goal line shows, so it is written only when it changes
    int _noteKey = -1;
};

}  // namespace kd
