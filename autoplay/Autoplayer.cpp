/*
 * Plays one frame at a time: it first follows the hero, then lets at most one thing use the
 * pointer. A gesture under way comes before a new tap, and a tap before a throw. The field view is
 * shared by these steps, and each one that needs the field as it is now looks again first. A throw
 * is noted when it is made and learnt from when the next one is considered.
 */
#include "autoplay/Autoplayer.h"

#include "platform/World.h"
#include "platform/ui/UiSystem.h"

namespace kd {

Autoplayer::Autoplayer(const Rules& rules)
    : stillSpeed_(rules.stillSpeed),
      abilities_(rules.abilities),
      board_(rules.moneyCounter),
      shop_(rules.finishingReserve),
      planner_(rules.worth, rules.throws),
      learner_(rules.throws.firstUnitsPerPixel),
      hand_(rules.hand) {}

void Autoplayer::Act(World& world) {
    FollowHero(world);
    // The order matters: buttons are tried only when the hand has nothing to continue, so no tap
    // starts in the middle of a drag.
    if (hand_.Continue(world) || TapAButton(world)) {
        return;
    }
    // The throw stands last because it acts, and must run only when the other tests pass. A speed
    // equal to the limit, 1.3 by default, counts as still. While the hero moves faster, the hand
    // is not put to rest.
    if (tracker_.Seen() && tracker_.Speed() <= stillSpeed_ && hand_.MayThrow(world.Time()) &&
        !ThrowTheHero(world)) {
        hand_.Rest();  // nothing worth a throw: look again a moment later
    }
}

void Autoplayer::FollowHero(World& world) {
    SceneObject* hero = view_.Hero();
    if (hero == nullptr || !hero->IsLive()) {
        tracker_.Lose();
        learner_.Forget();
        // While there is no live hero, the field is searched only on frames whose count divides by
        // this constant.
        if (world.FrameCount() % kFramesBetweenSearches != 0) {
            return;
        }
        view_.Look(world);
        hero = view_.Hero();
        if (hero == nullptr || !hero->IsLive()) {
            return;
        }
        // Reached only when a hero turns up after a frame without one, the very first included.
        shop_.NewScene();  // a new level or a new try
    }
    tracker_.Follow(hero->Position(), world.Time());
}

bool Autoplayer::TapAButton(World& world) {
    board_.Refresh(world);
    UiSystem* ui = world.FindSystem<UiSystem>();
    if (ui == nullptr || board_.Known().empty()) {
        return false;
    }
    ui->HoldLayoutUntilNextFrame(world);  // looking changes nothing: one layout for every button
    // The first button in the board's order that is both shown and worth it gets the tap, so that
    // order is the priority.
    for (const KnownButton& known : board_.Known()) {
        const std::optional<Vec2> at = ButtonBoard::TapPoint(world, *ui, known);
        if (!at || !WorthTapping(world, known)) {
            continue;  // not shown, or not worth it yet
        }
        shop_.Tapped(known.Kind().use);
        hand_.Tap(world.Input(), *at);
        return true;
    }
    return false;
}

bool Autoplayer::WorthTapping(World& world, const KnownButton& known) {
    const ButtonKind& kind = known.Kind();
    // The label is read as a price only for a last purchase; otherwise -1 is passed along.
    const int price = shop_.IsLastPurchase(kind.use) ? ShownNumber(known.object.Get()) : -1;
    if (!shop_.Wanted(kind.use, board_.Money(), price)) {
        return false;
    }
    if (!kind.ability) {
        return true;
    }
    // The field is looked at only for an ability the shop already wants.
    view_.Look(world);
    return AbilityPays(*kind.ability, view_.Sights(), abilities_);
}

bool Autoplayer::ThrowTheHero(World& world) {
    view_.Look(world);
    const SceneObject* hero = view_.Hero();
    if (hero == nullptr || !view_.FenceSeen().seen) {
        return false;
    }
    const Vec2 from = Ground(hero->Position());
    // Before planning, so that the scale read below can take in the last throw. It runs even when
    // no plan is found.
    learner_.Learn(from);
    const Vec2 screen = world.ScreenSize();
    const float unitsPerPixel = learner_.UnitsPerPixel();
    const std::optional<Plan> plan =
        planner_.Best(from, view_.Sights(), view_.FenceSeen(), screen, unitsPerPixel);
    if (!plan) {
        return false;
    }
    // Takes the same screen size and scale as the planning above, so that the drag matches the
    // chosen path.
    const Drag drag = planner_.DragFor(*plan, screen, unitsPerPixel);
    hand_.Drag(world.Input(), drag.start, drag.end);
    learner_.Thrown(from, plan->direction, drag.pixels, plan->free);
    return true;
}

}  // namespace kd
