// Figures that start at moments of their own and fight what the scene tags "Enemy"; characters
// whose death hands the body to a ragdoll; ragdoll limbs that follow the animation through their
// joints; the one-off copier.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "enemies/BodyController.h"
#include "enemies/CharacterManager.h"
#include "enemies/CopyMotion.h"
#include "enemies/RagdollLimbsController.h"
#include "platform/anim/Animator.h"
#include "tests/bodies/BodiesWorld.h"
#include "tests/support/CaseName.h"

namespace kd::test {
namespace {

// ---- BodyController ------------------------------------------------------------------------

Animator& Fighter(BodiesWorld& w, Vec3 at) {
    // The header's builder leaves the Animator switched on; the line below turns it off so that a
    // test can see the controller switch it on.
    Animator& animator = test::Figure(w.world, "Body");
    animator.SetEnabled(false);  // as on the template
    SceneObject& figure = animator.Object();
    figure.SetPosition(at);
    // A radius of 1 decides who counts as inside: a Thing of radius 0.2 at distance 0.5 reaches
    // only to 0.7 and overlaps the volume, one at distance 5 is well clear of it.
    auto& volume = figure.AddComponent<SphereCollider>();
    volume.radius = 1.0f;
    volume.isTrigger = true;
    figure.AddComponent<BodyController>();
    return animator;
}

// `tag` serves as both the object's name and its tag. The collider is solid, so it is the
// fighter's volume that acts as the trigger when the two overlap.
SceneObject& Thing(BodiesWorld& w, const char* tag, Vec3 at) {
    SceneObject& thing = w.world.CreateObject(tag);
    thing.SetTag(tag);
    thing.SetPosition(at);
    thing.AddComponent<SphereCollider>().radius = 0.2f;
    return thing;
}

TEST(BodyController, FiguresMadeTogetherStartEachAtAMomentOfItsOwnWithinHalfASecond) {
    BodiesWorld w(11);
    std::vector<Animator*> figures;
    for (int i = 0; i < 6; ++i) {
        // Figures stand 3 apart with volumes of radius 1, which leaves a gap of 1 between
        // neighbours, so they never overlap one another.
        figures.push_back(&Fighter(w, Vec3{3.0f * static_cast<float>(i), 0.0f, 0.0f}));
    }
    w.Steps(1);  // the first frames: delays drawn, waits begun
    // Read after the first step, because the delays are drawn and the waits begin within it.
    // Reading it earlier would put every due time one step too soon.
    const double start = w.world.Time();
    std::set<float> delays;
    for (Animator* figure : figures) {
        const float delay = figure->Object().GetComponent<BodyController>()->delay;
        EXPECT_GE(delay, 0.0f);
        EXPECT_LE(delay, 0.5f);
        delays.insert(delay);
    }
    EXPECT_EQ(delays.size(), figures.size()) << "each figure draws a delay of its own";
    // The loop runs past the longest delay of 0.5 s, so each figure is seen both before and after
    // its start.
    while (w.world.Time() < start + 0.6) {
        w.Steps(1);
        for (Animator* figure : figures) {
            const double due = start + figure->Object().GetComponent<BodyController>()->delay;
            // Equality checks both sides: a figure may start neither early nor late. With steps of
            // 0.02 s, a delay of 0.13 s must show as enabled from the seventh step, at 0.14 s. The
            // 1e-6 absorbs rounding in the summed time.
            EXPECT_EQ(figure->Enabled(), w.world.Time() >= due - 1e-6)
                << "at " << w.world.Time() << " for a delay due at " << due;
        }
    }
}

TEST(BodyController, SwordWhileAnEnemyIsInsideAndRunOnLeavingOneOfTwo) {
    BodiesWorld w;
    Animator& figure = Fighter(w, Vec3{0.0f});
    // 0.6 s is 30 steps, longer than any delay the controller may draw, so the figure is running
    // whatever the seed gave it.
    w.StepFor(0.6);
    ASSERT_TRUE(figure.Enabled());
    ASSERT_EQ(figure.CurrentState(), "Run");

    Thing(w, "Hero", Vec3{0.5f, 0.0f, 0.0f});
    w.Steps(3);
    EXPECT_EQ(figure.CurrentState(), "Run") << "only \"Enemy\" counts";

    SceneObject& first = Thing(w, "Enemy", Vec3{-0.5f, 0.0f, 0.0f});
    Thing(w, "Enemy", Vec3{0.0f, 0.0f, 0.5f});
    w.Steps(3);
    EXPECT_EQ(figure.CurrentState(), "Sword");

    // Only the first enemy leaves; the second stays at distance 0.5. This pins that a leave is
    // acted on by itself, without asking who remains inside.
    first.SetPosition(Vec3{5.0f, 0.0f, 0.0f});
    w.Steps(3);
    EXPECT_EQ(figure.CurrentState(), "Run") << "a leave fires Run although another stays inside";
}

// ---- RagdollLimbsController ----------------------------------------------------------------

// The product written out component by component, as the limbs' rule states it.
Quat Product(const Quat& a, const Quat& b) {
    // The components go in the order w, x, y, z. Writing the product out keeps the expected value
    // independent of the library's own quaternion multiplication.
    return Quat{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x};
}

// This is the conjugate, which equals the inverse only for a unit quaternion. With a length of 2,
// multiplying q by it would give 4 instead of 1.
Quat Inverse(const Quat& q) {
    return Quat{q.w, -q.x, -q.y, -q.z};
}

void ExpectSameRotation(const Quat& actual, const Quat& expected) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between the two, so a tolerance of 1e-5 lets through a difference of about
    // half a degree.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f)
        << "got (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

// One row per pose. `expected` is what the joint must be given: the inverse of `now` times
// `start`. From no rotation to +90 degrees about y, that is -90 degrees about y.
struct TargetCase {
    const char* name;
    Quat start;  // the animated limb's local rotation at the ragdoll's first frame
    Quat now;
    Quat expected;
};

class JointTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(JointTarget, IsTheAnimatedLimbsTurnFromItsStartInverted) {
    const TargetCase& row = GetParam();
    BodiesWorld w;
    w.physics.SetGravity(Vec3{0.0f});  // the limb hangs still, turned by nothing but its drive
    SceneObject& animated = w.world.CreateObject("Animated Arm");
    // Must come before the limb is built, since Limb() copies the target's local rotation as the
    // limb's own resting pose.
    animated.SetLocalRotation(row.start);
    SceneObject& pelvis = w.world.CreateObject("Pelvis");
    BoxBody(pelvis, Vec3{0.3f}, true);
    RagdollLimbsController& limb = Limb(pelvis, animated);
    // The first step is when the limb records its reference. Setting `now` before it would make
    // `now` the reference, and each row would then yield no turn at all.
    w.Steps(1);
    ExpectSameRotation(limb._targetRot, row.start);
    animated.SetLocalRotation(row.now);
    w.Steps(1);
    ExpectSameRotation(limb._configurableJoint->TargetRotation(), row.expected);
    ExpectSameRotation(RagdollLimbsController::TargetRotation(row.now, row.start),
                       Product(Inverse(row.now), row.start));
}

// A start turned on two axes exposes a product taken in the wrong order. In the last row,
// inverse(now) * start reduces to -30 degrees about kRight, whereas start * inverse(now) would
// turn about that axis as carried round by the start.
const Quat kTwoAxes = EulerRotation(Vec3{90.0f, 180.0f, 0.0f});

INSTANTIATE_TEST_SUITE_P(
    Limbs, JointTarget,
    ::testing::Values(
        TargetCase{"not_turned_since_start", IdentityRotation(), IdentityRotation(),
                   IdentityRotation()},
        TargetCase{"not_turned_from_a_turned_start", kTwoAxes, kTwoAxes, IdentityRotation()},
        TargetCase{"quarter_turn_about_y_from_no_rotation", IdentityRotation(),
                   AngleAxis(90.0f, kUp), AngleAxis(-90.0f, kUp)},
        TargetCase{"turned_start_on_two_axes", kTwoAxes, kTwoAxes* AngleAxis(30.0f, kRight),
                   Product(Inverse(kTwoAxes* AngleAxis(30.0f, kRight)), kTwoAxes)}),
    CaseName<TargetCase>);

TEST(RagdollLimbs, TheDrivenLimbTurnsAsTheAnimatedLimbTurns) {
    BodiesWorld w;
    // Without gravity to sag it, the driven limb must end exactly where the animated one turned.
    w.physics.SetGravity(Vec3{0.0f});
    SceneObject& animated = w.world.CreateObject("Animated Arm");
    SceneObject& pelvis = w.world.CreateObject("Pelvis");
    BoxBody(pelvis, Vec3{0.3f}, true);
    // The spring of 200 also sets the damper, to a tenth of it, 20. Both replace the softer
    // default of 60 and 6, so the limb can settle within the 2 s below.
    SceneObject& limb = Limb(pelvis, animated, 200.0f).Object();
    w.Steps(1);
    animated.SetLocalRotation(AngleAxis(60.0f, kUp));
    w.StepFor(2.0);
    // The pelvis is kinematic and unrotated, so the two local rotations can be compared directly.
    // The tolerance of 1e-3 allows roughly 5 degrees.
    EXPECT_NEAR(std::abs(glm::dot(limb.LocalRotation(), animated.LocalRotation())), 1.0f, 1e-3f);
}

// ---- CharacterManager ----------------------------------------------------------------------

TEST(CharacterManager, SwitchesTheBodysBoneCollidersOffBeforeTheFirstFrame) {
    BodiesWorld w;
    CharacterManager& character = w.Character();
    SceneObject& hips = FindPart(*character._body.Get(), "Hips");
    auto& bone = hips.AddComponent<BoxCollider>();
    // The character is already active here, so the bone joins the list after activation and before
    // the first step. The two checks around the step show that the switch-off happens within it.
    character.Bones.push_back(Ref<Collider>(&bone));
    ASSERT_TRUE(bone.IsEnabled());
    w.Steps(1);
    EXPECT_FALSE(bone.IsEnabled());
}

TEST(CharacterManager, FallingHandsTheBodyToTheRagdollWhichFallsUnderPhysics) {
    BodiesWorld w;
    CharacterManager& character = w.Character(Vec3{0.0f, 2.0f, 0.0f});
    w.StepFor(0.5);
    SceneObject& ragdoll = *character._ragdoll.Get();
    SceneObject& hips = FindPart(*character._body.Get(), "Hips");
    EXPECT_FALSE(ragdoll.IsLive());

    character.Falling();
    // No step is run between Falling() and the checks that follow, so the whole handover must be
    // done by the time the call returns.
    EXPECT_FALSE(character.freeze);
    EXPECT_FALSE(character._body->IsLive());
    EXPECT_TRUE(ragdoll.IsLive());
    EXPECT_FALSE(ragdoll.GetComponent<RigidBody>()->IsKinematic());
    EXPECT_NEAR(glm::distance(ragdoll.Position(), hips.Position()), 0.0f, 1e-5f)
        << "the ragdoll is shown where the body stood";
    EXPECT_NEAR(std::abs(glm::dot(ragdoll.Rotation(), hips.Rotation())), 1.0f, 1e-5f)
        << "and as it stood";
    const float shownAt = ragdoll.Position().y;
    w.StepFor(0.5);
    // At 9.81 m/s², half a second of free fall covers about 1.2, so a drop of 0.5 leaves room for
    // the drag of the jointed limbs.
    EXPECT_LT(ragdoll.Position().y, shownAt - 0.5f) << "the spine no longer holds it up";
}

TEST(CharacterManager, FallingTwiceChangesNothingMore) {
    // Both worlds use the same seed and run the same steps, so the second Falling() is the only
    // difference. If it posed the ragdoll at the hips again, b would have fallen for 0.3 s against
    // a's 0.6 s, and the exact comparisons would fail.
    BodiesWorld once;
    BodiesWorld twice;
    CharacterManager& a = once.Character(Vec3{0.0f, 2.0f, 0.0f});
    CharacterManager& b = twice.Character(Vec3{0.0f, 2.0f, 0.0f});
    a.Falling();
    b.Falling();
    once.StepFor(0.3);
    twice.StepFor(0.3);
    b.Falling();
    once.StepFor(0.3);
    twice.StepFor(0.3);
    EXPECT_EQ(a._ragdoll->Position(), b._ragdoll->Position());
    EXPECT_EQ(a._ragdoll->GetComponent<RigidBody>()->Velocity(),
              b._ragdoll->GetComponent<RigidBody>()->Velocity());
    EXPECT_FALSE(b._body->IsLive());
    EXPECT_FALSE(b.freeze);
}

TEST(CharacterManager, AFallenCharacterActivatedAgainStandsAsItFirstDid) {
    BodiesWorld w;
    CharacterManager& character = w.Character(Vec3{0.0f, 2.0f, 0.0f});
    SceneObject& ragdoll = *character._ragdoll.Get();
    SceneObject& arm = FindPart(ragdoll, "ArmL");
    const Vec3 armRest = arm.LocalPosition();
    const Vec3 armStanding = arm.Position();
    w.Steps(1);
    character.Falling();
    w.StepFor(1.0);
    // Proves that the arm really travelled; otherwise the later check of its rest position could
    // pass without anything having been restored.
    ASSERT_GT(glm::distance(arm.Position(), armStanding), 0.5f);

    // No frame runs between the two calls or before the checks, so the reset must come from the
    // change of activation itself, not from a later update.
    character.Object().SetActive(false);  // given back to its pool
    character.Object().SetActive(true);   // and handed out again
    EXPECT_TRUE(character.freeze);
    EXPECT_TRUE(character._body->IsLive());
    EXPECT_FALSE(ragdoll.IsLive());
    EXPECT_TRUE(ragdoll.GetComponent<RigidBody>()->IsKinematic());
    EXPECT_EQ(arm.LocalPosition(), armRest);

    character.Falling();  // and it falls again in its next life
    EXPECT_TRUE(ragdoll.IsLive());
    EXPECT_FALSE(ragdoll.GetComponent<RigidBody>()->IsKinematic());
}

TEST(CharacterManager, TheRagdollWearsWhatTheBodyWore) {
    for (const bool king : {true, false}) {
        BodiesWorld w;
        CharacterManager& character = w.Character(Vec3{0.0f}, true);
        SceneObject& bodyCrown = *FindPart(*character._body.Get(), "Head").FindChild("Crown");
        SceneObject& ragdollCrown = *FindPart(*character._ragdoll.Get(), "Head").FindChild("Crown");
        bodyCrown.SetActive(king);  // as the troll's activation shows or hides it
        // The ragdoll's crown starts in the opposite state to the body's, so the check passes only
        // if Falling() carries the state over, in both directions: showing a hidden crown and
        // hiding a shown one.
        ragdollCrown.SetActive(!king);
        w.Steps(1);
        character.Falling();
        EXPECT_EQ(ragdollCrown.IsLive(), king) << (king ? "a king" : "a plain one");
    }
}

TEST(CharacterManager, RagdollsDownAtOnceAreBoundedAndABodyBeyondTheBoundPlaysOn) {
    BodiesWorld w;
    RagdollCount& count = RagdollCount::Install(w.world);
    std::vector<CharacterManager*> characters;
    for (int i = 0; i < 3; ++i) {
        characters.push_back(&w.Character(Vec3{3.0f * static_cast<float>(i), 0.0f, 0.0f}));
        // The limit is a field of each character while the count is shared by the world, so every
        // character needs the same limit for the bound to hold.
        characters.back()->ragdollLimit = 2;
    }
    w.Steps(1);
    for (CharacterManager* character : characters) {
        // Order matters: characters 0 and 1 take the two places, and character 2 finds the count
        // already at its limit.
        character->Falling();
    }
    EXPECT_EQ(count.down, 2);
    EXPECT_FALSE(characters[1]->_body->IsLive());
    EXPECT_TRUE(characters[2]->freeze) << "beyond the bound";
    EXPECT_TRUE(characters[2]->_body->IsLive());
    EXPECT_FALSE(characters[2]->_ragdoll->IsLive());

    characters[0]->Object().SetActive(false);  // back in its pool
    EXPECT_EQ(count.down, 1);
    // The refused call left `freeze` set, so the same character can try again. With the count down
    // to 1, below the limit of 2, this call succeeds.
    characters[2]->Falling();
    EXPECT_FALSE(characters[2]->freeze);
    EXPECT_TRUE(characters[2]->_ragdoll->IsLive());
    EXPECT_EQ(count.down, 2);
}

// ---- CopyMotion ----------------------------------------------------------------------------

TEST(CopyMotion, TakesItsReferenceFromTheAnimatedLimbAndNeverBuildsANonUnitRotation) {
    BodiesWorld w;
    SceneObject& animated = w.world.CreateObject("Animated Arm");
    animated.SetLocalRotation(AngleAxis(40.0f, kRight));
    SceneObject& copier = w.world.CreateObject("Copier");
    // The copier starts with a turn of its own, so ending at no rotation shows that its rotation
    // was written and that its reference came from the other limb.
    copier.SetLocalRotation(AngleAxis(25.0f, kUp));
    auto& copy = copier.AddComponent<CopyMotion>();
    copy.targetLimb = ObjectRef(&animated);
    w.Steps(1);
    ExpectSameRotation(copy.targetInitialRotation, animated.LocalRotation());
    EXPECT_NEAR(glm::length(copier.LocalRotation()), 1.0f, 1e-6f);
    ExpectSameRotation(copier.LocalRotation(), IdentityRotation());
    // The limb is now 40 degrees from its reference (80 - 40). A copier that updated on each frame
    // would show that turn within the five steps.
    animated.SetLocalRotation(AngleAxis(80.0f, kRight));
    w.Steps(5);
    ExpectSameRotation(copier.LocalRotation(), IdentityRotation());  // once, at start only
}

}  // namespace
}  // namespace kd::test
