/*
 * Plays the game one frame at a time: it takes in the field, then does at most one thing, in the
 * order of finishing a gesture, reading the tutorial or hint, tapping a button, throwing the hero.
 * Buttons and throws are judged from a remembered glimpse, not from the live field. Tutorial, hint
 * and buttons share one patience, which holds a single object and a deadline, so each drops it
 * when done to let the next start with its own hesitation.
 */
#include "autoplay/NovicePlayer.h"

#include <limits>

#include "platform/World.h"
#include "platform/ui/UiSystem.h"

namespace kd {

NovicePlayer::NovicePlayer(const Rules& rules, std::uint64_t seed)
    : rules_(rules),
      memory_(rules.reactionSeconds, rules.glimpseSeconds),
      board_(rules.moneyCounter),
      shop_(rules.finishingReserve),
      drags_(WorthRules{}, rules.throws),
      learner_(rules.throws.firstUnitsPerPixel),
      slips_(seed, rules.aimErrorDegrees, rules.dragError),
      patience_(rules.throwIntervalSeconds),
      hand_(rules.hand) {}

void NovicePlayer::Act(World& world) {
    // A person's clock: slow motion and paused panels do not slow their reactions down.
    const double now = world.RealTime();
    TakeIn(world, now);
    // The order matters: a gesture under way is continued before anything else may start one, and
    // a step that returns true ends the frame.
    if (hand_.Continue(world) || ReadTheTutorial(world, now) || ReadTheHint(world, now)) {
        return;
    }
    const Glimpse* seen = memory_.Recalled(now);
    if (TapAButton(world, seen, now)) {
        return;
    }
    // The hand is asked in game time and the patience in real time. ThrowTheHero stands last
    // because it acts; Rest is reached only when it was tried and returned false.
    if (seen != nullptr && seen->hero.seen && seen->hero.speed <= rules_.stillSpeed &&
        hand_.MayThrow(world.Time()) && patience_.MayThrow(now) &&
        !ThrowTheHero(world, *seen, now)) {
        hand_.Rest();  // nothing to throw at: look again a moment later
    }
}

void NovicePlayer::TakeIn(World& world, double now) {
    // Asked once, before FollowHero, which may make the memory forget; the answer then holds for
    // both the look and the remembering.
    const bool due = memory_.Due(now);
    if (due) {
        view_.Look(world);
    }
    // Runs even in frames without a look, since the tracker needs a position each frame to fill
    // its ring.
    FollowHero(world);
    if (!due) {
        return;
    }
    HeroGlimpse hero;
    if (const SceneObject* seen = view_.Hero(); seen != nullptr && seen->IsLive()) {
        hero = {Ground(seen->Position()), tracker_.Speed(), tracker_.Seen()};
    }
    memory_.Remember(now, view_.Sights(), view_.FenceSeen(), hero);
}

void NovicePlayer::FollowHero(World& world) {
    const SceneObject* hero = view_.Hero();
    if (hero == nullptr || !hero->IsLive()) {
        if (following_) {
            // The track and the pending throw belong to the hero who is gone; a new one's position
            // must not be measured against them.
            tracker_.Lose();
            learner_.Forget();
            following_ = false;
        }
        return;
    }
    if (!following_) {  // a new level or a new try
        shop_.NewScene();
        memory_.Forget();
        patience_.Drop();
        following_ = true;
    }
    tracker_.Follow(hero->Position(), world.Time());
}

bool NovicePlayer::ReadTheTutorial(World& world, double now) {
    // Searching by name is limited to one frame in 30, and only while no button is held.
    if (!tutorial_ && world.FrameCount() % kFramesBetweenSearches == 0) {
        tutorial_ = ObjectRef(world.Find(rules_.tutorialButton));
    }
    UiSystem* ui = world.FindSystem<UiSystem>();
    const SceneObject* button = tutorial_.Get();
    const std::optional<Vec2> at =
        ui != nullptr ? ButtonBoard::TapPoint(world, *ui, button) : std::nullopt;
    if (!at) {
        // The patience may be on something else by now, so it is dropped only if it is on this
        // button.
        if (patience_.MindsOn(button)) {
            patience_.Drop();
        }
        return false;
    }
    if (MakeUpMind(button, rules_.tutorialReading, now)) {
        hand_.Tap(world.Input(), *at);
        patience_.Drop();  // the same button may carry the next step: read that one anew
    }
    return true;  // reading: nothing else meanwhile
}

// A banner, not a button: once read, it leaves the novice free to play, with a throw into the
// open field in mind for as long as the banner asks for one.
bool NovicePlayer::ReadTheHint(World& world, double now) {
    if (!hint_ && world.FrameCount() % kFramesBetweenSearches == 0) {
        hint_ = ObjectRef(world.Find(rules_.throwHint));
    }
    const SceneObject* hint = hint_.Get();
    if (hint == nullptr || !hint->IsLive()) {
        // Cleared so that a hint shown again is read again before practice throws resume.
        practising_ = false;
        return false;
    }
    if (practising_) {
        return false;
    }
    practising_ = MakeUpMind(hint, rules_.tutorialReading, now);
    if (practising_) {
        patience_.Drop();
    }
    return true;
}

bool NovicePlayer::TapAButton(World& world, const Glimpse* seen, double now) {
    board_.Refresh(world);
    UiSystem* ui = world.FindSystem<UiSystem>();
    if (ui == nullptr) {
        return false;
    }
    for (const KnownButton& known : board_.Known()) {
        const std::optional<Vec2> at = ButtonBoard::TapPoint(world, *ui, known.object.Get());
        if (!at || !Wants(known, seen)) {
            continue;
        }
        const ButtonUse use = known.Kind().use;
        // The first button that is wanted and can be tapped holds the patience; those ranked below
        // it wait, even if they would need less thought.
        if (!MakeUpMind(known.object.Get(), HesitationOver(use), now)) {
            return false;  // still making up its mind: it plays on meanwhile
        }
        shop_.Tapped(use);
        hand_.Tap(world.Input(), *at);
        patience_.Drop();
        return true;
    }
    // No button is wanted now, so one that turns up later starts its hesitation from the
    // beginning.
    patience_.Drop();
    return false;
}

bool NovicePlayer::Wants(const KnownButton& known, const Glimpse* seen) {
    const ButtonKind& kind = known.Kind();
    // The number on the button is read only for a last purchase; otherwise the price is passed as
    // -1.
    const int price = shop_.IsLastPurchase(kind.use) ? ShownNumber(known.object.Get()) : -1;
    if (!shop_.Wanted(kind.use, board_.Money(), price)) {
        return false;
    }
    // An ability also needs a remembered glimpse to judge by; other kinds pass without one.
    return !kind.ability ||
           (seen != nullptr && AbilityPays(*kind.ability, seen->sights, rules_.abilities));
}

Seconds NovicePlayer::HesitationOver(ButtonUse use) const {
    switch (use) {
        case ButtonUse::OpenShop:
            return rules_.shopHesitation;
        case ButtonUse::UseAbility:
            return rules_.abilityHesitation;
        default:
            return {rules_.reactionSeconds, rules_.reactionSeconds};
    }
}

bool NovicePlayer::MakeUpMind(const SceneObject* what, Seconds hesitation, double now) {
    if (!patience_.MindsOn(what)) {
        // Set only when attention moves to another object; doing it each frame would keep pushing
        // the deadline back.
        patience_.TurnTo(what, now + slips_.Hesitation(hesitation));
    }
    return patience_.MadeUp(now);
}

bool NovicePlayer::ThrowTheHero(World& world, const Glimpse& seen, double now) {
    const Vec2 from = seen.hero.at;
    std::optional<Vec2> target = NoviceTarget(from, seen.sights, rules_.aim);
    if (!target && practising_) {
        target = OpenField(from, rules_.aim);
    }
    if (!target || !seen.fence.seen) {
        return false;
    }
    // Must come before Thrown overwrites the last throw and before UnitsPerPixel is read, so that
    // this drag already uses what the last one taught.
    learner_.Learn(from);
    const Vec2 screen = world.ScreenSize();
    const float unitsPerPixel = learner_.UnitsPerPixel();
    const Fence walls = seen.fence.Shrunk(rules_.throws.wallClearance);
    // The target is first clamped into the shrunken fence, so a sight beyond it is aimed at from
    // inside. Subtracting the hero's place turns the point into an offset.
    const Vec2 to = AroundTheCastle(from, glm::clamp(*target, walls.min, walls.max), walls,
                                    rules_.throws.castleClearance, rules_.aim) -
                    from;
    const float distance = glm::length(to);
    // Also keeps the division by distance below away from zero.
    if (distance < rules_.aim.nearest) {
        return false;
    }
    Plan plan;
    plan.direction = slips_.Aimed(to / distance);
    plan.length = slips_.Dragged(distance + rules_.throws.overshoot);
    // Run on the direction and length after the slips, so that free describes the throw really
    // made; the learner skips throws that are not free.
    PathEnd(from, plan.direction, plan.length, walls, rules_.throws.castleClearance, plan.free);
    const Drag drag = drags_.DragFor(plan, screen, unitsPerPixel);
    hand_.Drag(world.Input(), drag.start, drag.end);
    learner_.Thrown(from, plan.direction, drag.pixels, plan.free);
    patience_.Threw(now);
    return true;
}

}  // namespace kd
