// The castle's defenders: the shooting cycle that the archer, the ballista and the cannon share,
// the choice of target, the archer's animation, the recoil, the cannon's aim along its barrel,
// the defender that a ballista or cannon replaces, and a castle archer's arrow at an enemy.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "castle/ArcherController.h"
#include "castle/SiegeEngineController.h"
#include "gamebase/RunLog.h"
#include "platform/anim/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/RigidBody.h"
#include "tests/shooters/ShooterWorld.h"

namespace kd::test {
namespace {

// The dummies stand at this same height of 1, so distances are purely horizontal: one at x = 3 is
// 3 units away.
constexpr Vec3 kPost{0.0f, 1.0f, 0.0f};

// The tag under which a kind's flying projectile is found in the world; it doubles as the trace
// label in the loops over kinds.
const char* ProjectileTag(Defender kind) {
    switch (kind) {
        case Defender::Archer:
            return "Arrow";
        case Defender::Ballista:
            return "Bolt";
        case Defender::Cannon:
            return "Ball";
    }
    // Reached only by a value that no case names; without it the function could end without
    // returning.
    return "";
}

TEST(Defenders, CycleShowsShootsAndGoesIdleOnTime) {
    // Each time counts from the step before, not from the start. The archer shows its arrow at 2
    // s, shoots at 2 + 2 = 4 s and is idle at 4 + 4 = 8 s; the ballista takes 1 + 1 + 2 = 4 s and
    // the cannon 2 + 2 + 2 = 6 s.
    struct Case {
        Defender kind;
        double toAim;
        double toShot;
        double toIdle;
        bool showsProjectile;
    };
    for (const Case c : std::initializer_list<Case>{{Defender::Archer, 2.0, 2.0, 4.0, true},
                                                    {Defender::Ballista, 1.0, 1.0, 2.0, true},
                                                    {Defender::Cannon, 2.0, 2.0, 2.0, false}}) {
        SCOPED_TRACE(ProjectileTag(c.kind));
        ShooterWorld w;
        DefenderController& defender = w.AddDefender(c.kind, kPost, 5.0f);
        const SceneObject& enemy = w.Dummy("Enemy0", {3.0f, 1.0f, 0.0f});
        // Until gives the time waited, and a negative result is treated as a timeout. Returning
        // here, at the start of the cycle, sets the zero for the times that follow.
        ASSERT_GE(w.Until([&] { return defender.fireActive; }, 1.0), 0.0);
        EXPECT_EQ(defender._target.Get(), &enemy);

        // The projectile shown on the weapon, a different object from the tagged one that flies:
        // it must be hidden again once the shot is out.
        const SceneObject& shown = *defender._arrow.Get();
        const std::string tag = ProjectileTag(c.kind);
        if (c.showsProjectile) {
            EXPECT_NEAR(w.Until([&] { return shown.ActiveSelf(); }, 5.0), c.toAim, 1e-9);
        }
        // The cannon skipped the wait above, so its clock still runs from the start of the cycle:
        // 2 + 2 = 4 s to the ball.
        EXPECT_NEAR(w.Until([&] { return !w.Live(tag).empty(); }, 5.0),
                    c.showsProjectile ? c.toShot : c.toAim + c.toShot, 1e-9);
        EXPECT_FALSE(shown.ActiveSelf());
        EXPECT_NEAR(w.Until([&] { return !defender.fireActive; }, 5.0), c.toIdle, 1e-9);

        // Idle again: the next entry starts the next cycle.
        w.Dummy("Enemy2", {0.0f, 1.0f, 3.0f});
        EXPECT_GE(w.Until([&] { return defender.fireActive; }, 1.0), 0.0);
    }
}

// The second enemy enters at 0.5 s, in the middle of the cycle, and stays. An entry during a cycle
// neither changes the target nor starts another cycle afterwards.
TEST(Defenders, ShootOnceAtTheFirstEnemyAndIgnoreTheRest) {
    ShooterWorld w;
    DefenderController& archer = w.AddDefender(Defender::Archer, kPost, 5.0f);
    const SceneObject& first = w.Dummy("Enemy0", {4.0f, 1.0f, 0.0f});
    w.Seconds(0.5);
    w.Dummy("Enemy1", {0.0f, 1.0f, 4.0f});
    w.Seconds(9.0);  // past the 8 s cycle, with the second enemy still in range

    EXPECT_EQ(archer._target.Get(), &first);
    EXPECT_FALSE(archer.fireActive);
    const std::vector<SceneObject*> arrows = w.Live("Arrow");
    ASSERT_EQ(arrows.size(), 1u);
    // The arrow has flown on past the dummy at x = 4. Its z stays near 0, while a shot at the
    // second enemy would have gone towards +z.
    EXPECT_GT(arrows[0]->Position().x, first.Position().x);
    EXPECT_NEAR(arrows[0]->Position().z, 0.0f, 1e-3f);
}

TEST(Defenders, ArcherDrawsWithFireAndRestsWithIdle) {
    ShooterWorld w;
    // The downcast holds because the kind asked for is Archer; the siege engine tests rely on the
    // same match between kind and class.
    auto& archer = static_cast<ArcherController&>(w.AddDefender(Defender::Archer, kPost, 5.0f));
    const Animator& animator = *archer._animator.Get();
    w.Dummy("Enemy0", {3.0f, 1.0f, 0.0f});
    ASSERT_GE(w.Until([&] { return archer.fireActive; }, 1.0), 0.0);
    EXPECT_EQ(animator.CurrentState(), "Idle");
    // Fire begins 2 s into the cycle and lasts 2 s, so the return to Idle falls at 4 s, the moment
    // of the shot, when one arrow is live.
    EXPECT_NEAR(w.Until([&] { return animator.CurrentState() == "Fire"; }, 5.0), 2.0, 1e-9);
    EXPECT_NEAR(w.Until([&] { return animator.CurrentState() == "Idle"; }, 5.0), 2.0, 1e-9);
    EXPECT_EQ(w.Live("Arrow").size(), 1u);
}

TEST(Defenders, SiegeEnginesRecoilAtEachShot) {
    for (const Defender kind : {Defender::Ballista, Defender::Cannon}) {
        SCOPED_TRACE(ProjectileTag(kind));
        ShooterWorld w;
        auto& engine = static_cast<SiegeEngineController&>(w.AddDefender(kind, kPost, 5.0f));
        const SceneObject& base = *engine._cannonBase.Get();
        w.Dummy("Enemy0", {3.0f, 1.0f, 0.0f});
        // The 6 s limit leaves room for the slower of the two, the cannon, which shoots 4 s into
        // its cycle.
        ASSERT_GE(w.Until([&] { return !w.Live(ProjectileTag(kind)).empty(); }, 6.0), 0.0);
        EXPECT_TRUE(engine._muzzlePart->IsPlaying());
        w.Seconds(0.05);
        // Shortly after the shot the base is at its recoiled place, recPos1; 0.45 s after the shot
        // it must be back at recPos0.
        EXPECT_LT(glm::distance(base.LocalPosition(), engine.recPos1), 1e-5f);
        w.Seconds(0.4);
        EXPECT_LT(glm::distance(base.LocalPosition(), engine.recPos0), 1e-5f);
    }
}

TEST(Defenders, CannonShootsWhereItsTargetStoodAtTheFirstAim) {
    ShooterWorld w;
    DefenderController& cannon = w.AddDefender(Defender::Cannon, kPost, 6.0f);
    SceneObject& enemy = w.Dummy("Enemy0", {5.0f, 1.0f, 0.0f});
    ASSERT_GE(w.Until([&] { return cannon.fireActive; }, 1.0), 0.0);
    // Falls between the cannon's first aim, 2 s into the cycle, and its shot at 4 s, so the enemy
    // moves with the aim already taken.
    w.Seconds(3.0);
    enemy.SetPosition({0.0f, 1.0f, 5.0f});  // moves on before the shot
    ASSERT_GE(w.Until([&] { return !w.Live("Ball").empty(); }, 2.0), 0.0);
    w.Seconds(0.25);

    const Vec3 velocity = w.Live("Ball").front()->GetComponent<RigidBody>()->Velocity();
    // Normalizing a zero vector gives no usable direction, so the ball must be moving before its
    // heading is checked.
    ASSERT_GT(glm::length(velocity), 0.1f);
    // Allows about 2.5 degrees off +x, where the enemy first stood; a ball sent to its new place
    // on +z would give about 0.
    EXPECT_GT(glm::dot(glm::normalize(velocity), Vec3{1.0f, 0.0f, 0.0f}), 0.999f);
}

TEST(Defenders, SiegeEngineHidesTheDefenderItReplaces) {
    for (const Defender kind : {Defender::Ballista, Defender::Cannon}) {
        SCOPED_TRACE(ProjectileTag(kind));
        ShooterWorld w;
        DefenderController& archer = w.AddDefender(Defender::Archer, kPost, 5.0f);
        // Made inactive, so that the defender to replace can be set first: the hiding happens when
        // the engine is activated.
        auto& engine = static_cast<SiegeEngineController&>(w.AddDefender(kind, kPost, 5.0f, false));
        engine._preTaret = &archer.Object();
        EXPECT_TRUE(archer.Object().ActiveSelf());
        engine.Object().SetActive(true);
        EXPECT_FALSE(archer.Object().ActiveSelf());
    }
}

TEST(Defenders, CastleArcherCutsDownAnEnemyArcher) {
    ShooterWorld w;
    w.AddDefender(Defender::Archer, kPost, 20.0f);
    EnemyArcherController& enemy = w.SpawnArcher();
    ASSERT_GT(w.Until([] { return RunLog::KilledCount(EnemyKind::Archer) == 1; }, 12.0), 0.0);
    // The enemy fell while still more than 2 units along x from the post at 0. Its object is read
    // after the kill, so it has to outlive its own death.
    EXPECT_GT(enemy.Object().Position().x, 2.0f);
    // The enemy's contact step gave the arrow back at once.
    EXPECT_TRUE(w.Live("Arrow").empty());
}

}  // namespace
}  // namespace kd::test
