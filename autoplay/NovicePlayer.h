#pragma once
// The novice: a built-in player that plays as a person new to the game does. It sees what the
// expert sees (FieldView, HeroTracker, ButtonBoard) and acts through the same hand on the pointer
// (PointerHand), but decides as a beginner and with a beginner's limits, each a figure of its
// rules below:
// - it acts on what was on the screen a reaction time ago (SightMemory.h);
// - it throws at one thing at a time, the one that catches the eye (NoviceAim.h), with its aim
//   and the drag's length a little off (Slips.h), and no more often than once in a while;
// - it takes its time over the shop and the abilities, and reads each tutorial step before it
//   taps the tutorial's button (Patience.h); it reads the throw's hint too, and then, with
//   nothing yet to throw at, tries a throw into the open field as the hint asks;
// - it buys as the tutorial teaches, both upgrades and then a coin for the mask (ShopRules.h),
//   and uses an ability where it plainly pays (AbilityRules.h).
// Its slips and hesitations come from a generator of its own, seeded with the run.

#include <cstdint>
#include <string_view>

#include "autoplay/AbilityRules.h"
#include "autoplay/ButtonBoard.h"
#include "autoplay/DragLearner.h"
#include "autoplay/FieldView.h"
#include "autoplay/HeroTracker.h"
#include "autoplay/NoviceAim.h"
#include "autoplay/Patience.h"
#include "autoplay/PointerHand.h"
#include "autoplay/ShopRules.h"
#include "autoplay/SightMemory.h"
#include "autoplay/Slips.h"
#include "autoplay/ThrowPlanner.h"

namespace kd {

class World;

class NovicePlayer {
public:
    /// The limits of a person new to the game, and the rules of play they share with the expert.
    struct Rules {
        float reactionSeconds = 0.5f;        ///< how old what it acts on is, real seconds
        float glimpseSeconds = 0.05f;        ///< how often it takes in the field
        float aimErrorDegrees = 15.0f;       ///< the widest a throw goes off its aim, either side
        float dragError = 0.3f;              ///< the largest part a drag's length is off by
        float throwIntervalSeconds = 1.0f;   ///< the least real time between two throws
        Seconds shopHesitation{2.0f, 4.0f};  ///< before opening the shop
        Seconds abilityHesitation{2.0f, 5.0f};  ///< before using an ability
        Seconds tutorialReading{1.5f, 3.0f};    ///< reading a tutorial step before tapping on
        std::string_view tutorialButton = "Tutorial Button";  ///< the button a step waits on
        std::string_view throwHint = "Tutorial Hint";         ///< the banner that asks for a throw
        AimRules aim;                                         ///< what catches its eye
        HandRules hand;
        float stillSpeed = 1.3f;  ///< units per second under which the hero can be thrown
        std::string_view moneyCounter = "Money Text";  ///< the label that shows the money
        int finishingReserve = 60;  ///< money kept after the level's last purchase
        AbilityRules abilities;
        ThrowRules throws;  ///< the throw's reach, clearances and drags
    };

    /// `seed`: the run's seed, which seeds the novice's slips.
    explicit NovicePlayer(std::uint64_t seed) : NovicePlayer(Rules{}, seed) {}
    NovicePlayer(const Rules& rules, std::uint64_t seed);

    /// Looks at the screen and feeds this frame's pointer events. Call before each frame; it
    /// allocates nothing once its lists have grown to the busiest field seen.
    void Act(World& world);

private:
    void TakeIn(World& world, double now);
    void FollowHero(World& world);
    bool ReadTheTutorial(World& world, double now);
    bool ReadTheHint(World& world, double now);
    bool TapAButton(World& world, const Glimpse* seen, double now);
    bool Wants(const KnownButton& known, const Glimpse* seen);
    Seconds HesitationOver(ButtonUse use) const;
    bool MakeUpMind(const SceneObject* what, Seconds hesitation, double now);
    bool ThrowTheHero(World& world, const Glimpse& seen, double now);

    Rules rules_;
    FieldView view_;
    HeroTracker tracker_;
    SightMemory memory_;
    ButtonBoard board_;
    ShopRules shop_;
    ThrowPlanner drags_;  // only for the drag that makes a throw
    DragLearner learner_;
    Slips slips_;
    Patience patience_;
    PointerHand hand_;
    ObjectRef tutorial_;
    ObjectRef hint_;
    bool practising_ = false;  // the hint has been read: a throw into the open field will do
    bool following_ = false;
};

}  // namespace kd
