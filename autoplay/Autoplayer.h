#pragma once
// The built-in player: it plays as a person does, from what a person sees — the hero, the
// enemies, coins, rewards and the mask on the field, the fence around it, the castle and the
// buttons shown on the screen — and acts only through the pointer: drags that throw the hero,
// and taps on shown buttons.
//
// Its rules, most important first:
// 1. Buttons (ButtonBoard.h): tap the most wanted one shown, if the shop's rules (ShopRules.h)
//    want it and, for an ability, if the ability pays now (AbilityRules.h).
// 2. Once the hero has (nearly) stopped, throw him along the path that is worth most per second
//    of the throw (ThrowPlanner.h). A troll is thrown at again and again until it falls, though
//    not while it flinches from the last hit, when the hero would pass through it.
// 3. The throw's length per pixel of drag is learnt from the throws made so far (DragLearner.h).
//
// It is built by side: what it sees (FieldView, HeroTracker, ButtonBoard), what it decides
// (ShopRules, AbilityRules, ThrowPlanner, DragLearner) and how it acts (PointerHand); this class
// only joins them.

#include <string_view>

#include "autoplay/AbilityRules.h"
#include "autoplay/ButtonBoard.h"
#include "autoplay/DragLearner.h"
#include "autoplay/FieldView.h"
#include "autoplay/HeroTracker.h"
#include "autoplay/PointerHand.h"
#include "autoplay/ShopRules.h"
#include "autoplay/ThrowPlanner.h"

namespace kd {

class World;

class Autoplayer {
public:
    /// Tunable rules of play.
    struct Rules {
        HandRules hand;           ///< the pointer's pace
        float stillSpeed = 1.3f;  ///< units per second under which the hero can be thrown
        std::string_view moneyCounter = "Money Text";  ///< the label that shows the money
        int finishingReserve = 60;  ///< money kept after the level's last purchase: more than 50
                                    ///< finishes the level
        AbilityRules abilities;     ///< when each ability pays
        WorthRules worth;           ///< what touching each thing is worth
        ThrowRules throws;          ///< the throw's reach, clearances and drags
    };

    Autoplayer() : Autoplayer(Rules{}) {}
    explicit Autoplayer(const Rules& rules);

    /// Looks at the screen and feeds this frame's pointer events. Call before each frame; it
    /// allocates nothing once its lists have grown to the busiest field seen.
    void Act(World& world);

private:
    void FollowHero(World& world);
    bool TapAButton(World& world);
    bool WorthTapping(World& world, const KnownButton& known);
    bool ThrowTheHero(World& world);

    float stillSpeed_;
    AbilityRules abilities_;
    FieldView view_;
    HeroTracker tracker_;
    ButtonBoard board_;
    ShopRules shop_;
    ThrowPlanner planner_;
    DragLearner learner_;
    PointerHand hand_;
};

}  // namespace kd
