// The controller's rules, on the game's own animation sets.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Behaviour.h"
#include "platform/Operations.h"
#include "tests/anim/Rig.h"

namespace kd {
namespace {

using test::AddAnimation;
using test::AnimatedBody;
using test::kFrame;
using test::StepFor;

TEST(Animator, TriggerFiredEveryFrameDoesNotRestartItsClip) {
    struct Case {
        const char* set;
        const char* trigger;
        const char* state;
    };
    const Case cases[] = {
        {"Hero", "Idle", "Idle"},       // no transition into the state playing
        {"Soldier", "Death", "Death"},  // an any-state transition into it
        {"TrollLive", "Attack", "Attack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        World world;
        AddAnimation(world);
        Animator& animator = AnimatedBody(world, c.set);
        animator.SetTrigger(c.trigger);
        world.Step(kFrame);
        ASSERT_EQ(animator.CurrentState(), c.state);
        for (int frame = 2; frame <= 50; ++frame) {
            animator.SetTrigger(c.trigger);
            world.Step(kFrame);
            ASSERT_EQ(animator.CurrentState(), c.state);
            ASSERT_NEAR(animator.StateTime(), frame * kFrame, 1e-4)
                << "restarted at frame " << frame;
        }
        EXPECT_TRUE(animator.IsTriggerSet(c.trigger));  // waiting, unconsumed
    }
}

// The hero fires "Idle" every frame; his dash's "Attack0" still plays to its end.
TEST(Animator, AStaleTriggerWaitsForItsTransitionsExitTime) {
    World world;
    AddAnimation(world);
    Animator& hero = AnimatedBody(world, "Hero");
    StepFor(world, 0.5);
    hero.SetTrigger("Attack0");
    int framesInAttack = 0;
    for (int frame = 0; frame < 60; ++frame) {
        hero.SetTrigger("Idle");
        world.Step(kFrame);
        framesInAttack += hero.CurrentState() == "Attack0" ? 1 : 0;
    }
    EXPECT_EQ(hero.CurrentState(), "Idle");
    EXPECT_NEAR(framesInAttack * kFrame, 0.5, 2.5 * kFrame);
}

// Root motion moves the object that carries the controller, along the clip's direction in the
// object's own frame; off, the clip plays in place.
TEST(Animator, RootMotionMovesTheBodyOnlyWhenSwitchedOn) {
    struct Case {
        const char* set;
        const char* start;
        const char* trigger;
        bool rootMotion;
        float frontward;  // expected move along the body's forward axis, at least in size
    };
    const Case cases[] = {
        {"Soldier", "Run", "Death", true, -0.5f},
        {"Soldier", "Run", "Death", false, 0.0f},
        {"TrollLive", "Walk", "Attack", true, 0.5f},
        {"TrollLive", "Walk", "Attack", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + c.trigger + (c.rootMotion ? " on" : " off"));
        World world;
        AddAnimation(world);
        SceneObject& root = world.CreateObject("Enemy");
        root.SetPosition({3.0f, 0.0f, 4.0f});
        root.SetEulerAngles({0.0f, 90.0f, 0.0f});
        Animator& animator = AnimatedBody(world, c.set, &root);
        SceneObject& body = animator.Object();
        animator.SetTrigger(c.start);
        StepFor(world, 0.5);
        const Vec3 before = body.Position();
        const float hipsBefore = body.FindPath("Hips")->Position().y;
        animator.SetApplyRootMotion(c.rootMotion);
        animator.SetTrigger(c.trigger);
        StepFor(world, 1.5);
        const Vec3 moved = body.Position() - before;
        const float along = glm::dot(moved, body.Forward());
        if (c.frontward == 0.0f) {
            EXPECT_LT(glm::length(moved), 1e-5f);
        } else {
            EXPECT_GE(along * (c.frontward > 0.0f ? 1.0f : -1.0f), std::abs(c.frontward));
            EXPECT_NEAR(glm::length(moved), std::abs(along), 1e-3f);  // straight along it
        }
        if (std::string(c.trigger) == "Death") {
            EXPECT_LT(body.FindPath("Hips")->Position().y, hipsBefore - 0.5f);  // it fell
        }
    }
}

TEST(Animator, ClipsRunOnScaledTime) {
    const float scales[] = {1.0f, 0.5f, 0.2f};
    for (const float scale : scales) {
        SCOPED_TRACE(scale);
        World world;
        AddAnimation(world);
        world.SetTimeScale(scale);
        Animator& soldier = AnimatedBody(world, "Soldier");
        soldier.SetTrigger("Death");
        const int frames = static_cast<int>(std::lround(0.5 / scale / kFrame));
        for (int i = 0; i < frames; ++i) {
            world.Step(kFrame);
        }
        // Half a second of clip time however long that took in real time.
        EXPECT_NEAR(soldier.StateTime(), 0.5f, 1e-4f);
        EXPECT_NEAR(soldier.Object().FindPath("Hips")->LocalPosition().y,
                    0.9f - 0.55f * 0.5f / 0.6f, 1e-3f);
    }
}

// A pooled enemy's activation step fires its trigger on the child body, whose own activation
// step has not run yet; the trigger counts, in every life.
class FiresRunOnActivation final : public Behaviour {
    KD_COMPONENT(FiresRunOnActivation)
public:
    void OnActivate() override {
        Object().FindChild("Body")->GetComponent<Animator>()->SetTrigger("Run");
    }
};

TEST(Animator, TriggersFiredInAParentsActivationStepCount) {
    World world;
    AddAnimation(world);
    auto tree = std::make_unique<SceneObject>("Soldier");
    tree->SetActive(false);
    test::MakeBody(tree->CreateChild("Body")).AddComponent<Animator>().animationSet = "Soldier";
    tree->AddComponent<FiresRunOnActivation>();
    SceneObject& soldier = world.Add(std::move(tree));
    Animator& animator = *soldier.FindChild("Body")->GetComponent<Animator>();
    for (int life = 0; life < 3; ++life) {
        SCOPED_TRACE(life);
        soldier.SetActive(true);
        world.Step(kFrame);
        EXPECT_EQ(animator.CurrentState(), "Run");
        EXPECT_NEAR(animator.StateTime(), kFrame, 1e-5);
        animator.SetTrigger("Death");
        StepFor(world, 0.5);
        EXPECT_EQ(animator.CurrentState(), "Death");
        EXPECT_EQ(world.FindSystem<AnimationSystem>()->Count(), 1u);
        soldier.SetActive(false);
        EXPECT_EQ(world.FindSystem<AnimationSystem>()->Count(), 0u);
        EXPECT_EQ(animator.CurrentState(), "Idle");  // back to the entry state, nothing set
        EXPECT_FALSE(animator.IsTriggerSet("Death"));
    }
}

TEST(Animator, TransitionsFollowTheTrollsTriggers) {
    struct Case {
        const char* name;
        bool attacking;
        const char* after;
    };
    // A hit while marching goes back to walking; a hit while attacking does not.
    const Case cases[] = {{"marching", false, "Walk"}, {"attacking", true, "Guard"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        AddAnimation(world);
        Animator& troll = AnimatedBody(world, "TrollLive");
        troll.SetTrigger("Walk");
        troll.SetTrigger("Walk");  // twice on a first life
        StepFor(world, 0.5);
        ASSERT_EQ(troll.CurrentState(), "Walk");
        if (c.attacking) {
            troll.SetTrigger("Attack");
            StepFor(world, 1.5);
            ASSERT_EQ(troll.CurrentState(), "Guard");
        }
        troll.SetTrigger("Damage");
        if (!c.attacking) {
            troll.SetTrigger("Walk");
        }
        world.Step(kFrame);
        EXPECT_EQ(troll.CurrentState(), "Damage");
        StepFor(world, 0.6);
        EXPECT_EQ(troll.CurrentState(), c.after);
    }
}

TEST(Animator, SwappingSetsStartsTheNewEntryAndClearsTriggers) {
    World world;
    AddAnimation(world);
    Animator& troll = AnimatedBody(world, "TrollLive");
    troll.SetTrigger("Walk");
    StepFor(world, 0.5);
    troll.SetAnimationSet("TrollLive");  // the same set: nothing changes
    EXPECT_EQ(troll.CurrentState(), "Walk");
    troll.SetTrigger("Damage");
    troll.SetAnimationSet("TrollDeath");
    EXPECT_EQ(troll.CurrentState(), "Death");
    EXPECT_FALSE(troll.IsTriggerSet("Damage"));
    world.Step(kFrame);
    EXPECT_NEAR(troll.StateTime(), kFrame, 1e-5);
    EXPECT_EQ(troll.animationSet, "TrollDeath");
}

TEST(Animator, SwitchedOffItNeitherAdvancesNorWrites) {
    World world;
    AddAnimation(world);
    Animator& body = AnimatedBody(world, "Body");
    body.SetEnabled(false);
    SceneObject& arm = *body.Object().FindPath("Hips/Torso/ArmR");
    const Quat rest = arm.LocalRotation();
    StepFor(world, 0.5);
    EXPECT_EQ(body.StateTime(), 0.0f);
    EXPECT_EQ(arm.LocalRotation(), rest);
    body.SetEnabled(true);
    StepFor(world, 0.5);
    EXPECT_NEAR(body.StateTime(), 0.5f, 1e-4f);
    EXPECT_NE(arm.LocalRotation(), rest);
}

// Channels the clip holds still are not written again while the part keeps them; a part that
// code moved in between is still posed again.
TEST(Animator, APartMovedByCodeBetweenAdvancesIsPosedAgain) {
    World world;
    AddAnimation(world);
    Animator& soldier = AnimatedBody(world, "Soldier");  // Idle: the legs are bound, not keyed
    SceneObject& leg = *soldier.Object().FindPath("Hips/LegL");
    SceneObject& torso = *soldier.Object().FindPath("Hips/Torso");
    const Quat legRest = leg.LocalRotation();
    const Vec3 torsoRest = torso.LocalPosition();
    StepFor(world, 0.2);
    leg.SetLocalEulerAngles({40.0f, 0.0f, 0.0f});
    leg.SetLocalScale(Vec3{2.0f});
    torso.SetLocalPosition({0.0f, 5.0f, 0.0f});
    world.Step(kFrame);
    EXPECT_EQ(leg.LocalRotation(), legRest);
    EXPECT_EQ(leg.LocalScale(), Vec3{1.0f});
    EXPECT_EQ(torso.LocalPosition(), torsoRest);
}

// Headless, an advance leaves the parts alone; asked for, the pose is the one every advance
// writes, bit for bit: playing, cross-fading into "Death" (to the advance that ends the fade) and
// after it.
TEST(Animator, PosesOnDemandAreTheAdvancesOwn) {
    const auto makeWorld = [](World& world, bool onDemand) -> Animator& {
        AddAnimation(world).SetPosesOnDemand(onDemand);
        Animator& soldier = AnimatedBody(world, "Soldier");
        soldier.SetTrigger("Run");
        return soldier;
    };
    World drawn;
    World headless;
    Animator& eager = makeWorld(drawn, false);
    Animator& lazy = makeWorld(headless, true);
    const char* parts[] = {"Hips", "Hips/Torso", "Hips/Torso/ArmR", "Hips/LegL", "Hips/LegR"};
    const auto same = [&](const char* path) {
        const SceneObject& a = *eager.Object().FindPath(path);
        const SceneObject& b = *lazy.Object().FindPath(path);
        return a.LocalPosition() == b.LocalPosition() && a.LocalRotation() == b.LocalRotation() &&
               a.LocalScale() == b.LocalScale();
    };
    SceneObject& leg = *lazy.Object().FindPath("Hips/LegL");
    for (int frame = 1; frame <= 30; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 10) {
            eager.SetTrigger("Death");
            lazy.SetTrigger("Death");
        }
        const Quat before = leg.LocalRotation();
        drawn.Step(kFrame);
        headless.Step(kFrame);
        EXPECT_EQ(leg.LocalRotation(), before) << "written with nobody reading";
        if (frame % 3 == 0 || (frame >= 10 && frame <= 18)) {
            Animator::PoseAbove(*lazy.Object().FindPath("Hips/Torso/ArmR"));
            for (const char* path : parts) {
                EXPECT_TRUE(same(path)) << path;
            }
        }
    }
}

TEST(Animator, ACopyStartsAfresh) {
    World world;
    AddAnimation(world);
    Animator& original = AnimatedBody(world, "Soldier");
    original.SetTrigger("Death");
    StepFor(world, 0.3);
    SceneObject& copy = world.Instantiate(original.Object(), Vec3(0.0f), IdentityRotation());
    Animator& animator = *copy.GetComponent<Animator>();
    EXPECT_EQ(animator.animationSet, "Soldier");
    world.Step(kFrame);
    EXPECT_EQ(animator.CurrentState(), "Idle");
    EXPECT_EQ(original.CurrentState(), "Death");
}

class CharacterManager final : public Behaviour {
    KD_COMPONENT(CharacterManager)
public:
    void Falling() {
        ++falls;
        Object().FindChild("Body")->SetActive(false);
    }
    int falls = 0;
};

// "CharacterManager.Falling" from an event of the body's clip, run on the character above it.
TEST(Animator, EventsRunTheirOperationOnceWhenPlaybackPassesThem) {
    Operations::Register<&CharacterManager::Falling>("Falling");
    World world;
    AddAnimation(world);
    SceneObject& character = world.CreateObject("Character");
    auto& manager = character.AddComponent<CharacterManager>();
    Animator& body = AnimatedBody(world, "Faller", &character);
    StepFor(world, 0.55);
    EXPECT_EQ(manager.falls, 0);
    StepFor(world, 0.1);
    EXPECT_EQ(manager.falls, 1);
    EXPECT_FALSE(body.Object().IsLive());
    body.Object().SetActive(true);  // a new life plays the clip, and its event, again
    StepFor(world, 2.0);
    EXPECT_EQ(manager.falls, 2);
}

}  // namespace
}  // namespace kd
