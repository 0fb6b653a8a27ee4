/*
 * Checks how the physics system treats forces, trigger volumes, solid contacts, bodies and joints,
 * and that a seeded run repeats itself. A test builds a PhysicsTestWorld, places objects whose
 * Recorder writes into scene.log, runs physics steps, and then compares the log, positions or
 * velocities with what is expected. The log is compared in order, so the order in which a test
 * creates or switches on its objects is part of the expected result. Gravity is zero unless a test
 * sets it, which keeps the expected numbers down to a product of speed or force and step length.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Joint.h"
#include "tests/physics/PhysicsTestWorld.h"

namespace kd::test {
namespace {

using Log = std::vector<std::string>;

// Turns a row's name into the suffix of its test's name. GoogleTest needs these suffixes to be
// unique within a suite and made of letters, digits and underscores, so a new row must follow that
// too.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& row) {
    return row.param.name;
}

// ---- forces -----------------------------------------------------------------------------

struct ForceCase {
    const char* name;
    float step;
    std::vector<Vec3> forces;  // added in one frame
    // This is the sum of the upward forces times the step, for a body that counts as mass 1: 600 *
    // 0.02 = 12, and 600 * 0.004 = 2.4.
    float expectedRise;        // upward speed after the first step
};

// Holds no state: the step length differs from row to row, so the world is built in the test body.
class ForceTest : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceTest, ActsOverOneStepWithThatStepsLength) {
    const ForceCase& row = GetParam();
    PhysicsTestWorld scene(row.step);
    SceneObject& coin = scene.Sphere("coin", Vec3{0.0f}, 0.2f, false);
    RigidBody& body = PhysicsTestWorld::Body(coin);
    // With no gravity and no force yet, this step leaves the coin at rest, so the speed measured
    // below comes from the added forces alone.
    scene.Steps();
    for (const Vec3 force : row.forces) {
        body.AddForce(force);
    }
    scene.Steps();
    EXPECT_NEAR(body.Velocity().y, row.expectedRise, 1e-4f);
    // A force that stayed on the body would add its share again here, taking 12 to 24.
    scene.Steps();
    EXPECT_NEAR(body.Velocity().y, row.expectedRise, 1e-4f) << "a force acts in one step only";
}

// The first two rows differ in step length alone, which shows that the step scales the result; the
// third splits 600 into 400 + 200 and must reach the same 12 as the first.
INSTANTIATE_TEST_SUITE_P(
    Forces, ForceTest,
    ::testing::Values(ForceCase{"coin_launch", 0.02f, {{0.0f, 600.0f, 0.0f}}, 12.0f},
                      ForceCase{"short_step", 0.004f, {{0.0f, 600.0f, 0.0f}}, 2.4f},
                      ForceCase{"forces_add_up", 0.02f, {{0, 400, 0}, {0, 200, 0}}, 12.0f}),
    CaseName<ForceCase>);

// Frames and physics steps are separate: a frame shorter than the step runs no physics, and its
// time is carried over. The force has to survive that frame and then act for one full step, not
// for the length of a frame.
TEST(Force, AddedInAFrameWithoutAStepWaitsForTheNextStep) {
    PhysicsTestWorld scene;
    RigidBody& body = PhysicsTestWorld::Body(scene.Sphere("coin", Vec3{0.0f}, 0.2f, false));
    scene.Steps();
    body.AddForce(Vec3{0.0f, 600.0f, 0.0f});
    const auto steps = scene.world.PhysicsStepCount();
    scene.world.Step(0.01);  // half a step: no physics step in this frame
    EXPECT_EQ(scene.world.PhysicsStepCount(), steps);
    EXPECT_EQ(body.Velocity().y, 0.0f);
    // The two halves make up 0.02, so the step runs now and gives 600 * 0.02 = 12. Using 0.01 for
    // the force would give 6.
    scene.world.Step(0.01);
    EXPECT_EQ(scene.world.PhysicsStepCount(), steps + 1);
    EXPECT_NEAR(body.Velocity().y, 12.0f, 1e-4f);
}

// ---- trigger enter and leave ------------------------------------------------------------

enum class Motion { Static, CodeMoved, Kinematic, Dynamic };

// One pairing of volume and passer. Static and CodeMoved both mean an object without a RigidBody;
// Kinematic and Dynamic add one.
struct PassCase {
    const char* name;
    Motion volume;  // how the trigger volume's object is simulated (it stays put)
    Motion passer;  // how the object that passes through it moves
    bool passerIsTrigger;
};

class PassThroughTest : public ::testing::TestWithParam<PassCase> {};

// Every kind of pair is seen: the volume and the passer may each be static, moved by code,
// kinematic or dynamic.
TEST_P(PassThroughTest, ReportsEnterAndLeaveOnceOnBothSides) {
    const PassCase& row = GetParam();
    PhysicsTestWorld scene;
    SceneObject& volume = scene.Box("V", Vec3{0.0f}, Vec3{2.0f}, true);
    // The volume gets its body before the passer exists. Gravity is zero and no velocity is set,
    // so even a dynamic volume has nothing to carry it away.
    if (row.volume == Motion::Kinematic || row.volume == Motion::Dynamic) {
        PhysicsTestWorld::Body(volume, row.volume == Motion::Kinematic);
    }
    SceneObject& passer = scene.Sphere("P", Vec3{-3.0f, 0.0f, 0.0f}, 0.25f, row.passerIsTrigger);
    // Stays null for a passer without a body; it is used below for Dynamic alone, a case in which
    // the branch has set it.
    RigidBody* body = nullptr;
    if (row.passer == Motion::Kinematic || row.passer == Motion::Dynamic) {
        body = &PhysicsTestWorld::Body(passer, row.passer == Motion::Kinematic);
    }
    if (row.passer == Motion::Dynamic) {
        // A speed of 10 over a step of 0.02 is 0.2 per step, the same pace as the passers that
        // code moves.
        body->SetVelocity(Vec3{10.0f, 0.0f, 0.0f});
    }
    // Forty moves of 0.2 carry the passer from x = -3 to about 5. The volume reaches to 1 and the
    // passer's radius is 0.25, so they overlap between about -1.25 and 1.25, with several steps on
    // either side and inside.
    for (int i = 0; i < 40; ++i) {
        if (row.passer != Motion::Dynamic) {
            passer.SetPosition(passer.Position() + Vec3{0.2f, 0.0f, 0.0f});
        }
        scene.Steps();
    }
    EXPECT_GT(passer.Position().x, 4.0f);
    // The volume was created first, so it hears first, both on enter and on leave. An exact match
    // also rules out repeated events during the steps spent inside.
    EXPECT_EQ(scene.log, (Log{"V+P", "P+V", "V-P", "P-V"}));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PassThroughTest,
    ::testing::Values(
        PassCase{"static_volume_dynamic_body", Motion::Static, Motion::Dynamic, false},
        PassCase{"static_volume_kinematic_body", Motion::Static, Motion::Kinematic, false},
        PassCase{"static_volume_code_moved_solid", Motion::Static, Motion::CodeMoved, false},
        PassCase{"static_volume_code_moved_trigger", Motion::Static, Motion::CodeMoved, true},
        PassCase{"kinematic_volume_code_moved_solid", Motion::Kinematic, Motion::CodeMoved, false},
        PassCase{"dynamic_volume_code_moved_solid", Motion::Dynamic, Motion::CodeMoved, false},
        PassCase{"static_volume_dynamic_trigger", Motion::Static, Motion::Dynamic, true}),
    CaseName<PassCase>);

TEST(Trigger, VolumeSwitchedOnAroundARestingObjectEntersAtTheNextStepAndLeavesSilently) {
    PhysicsTestWorld scene;
    SceneObject& field = scene.Sphere("F", Vec3{0.0f}, 2.0f, true);
    auto& volume = *field.GetComponent<Collider>();
    // Switched off before the first step, so the field has met nothing by the time the coin is
    // placed at x = 1, well inside its radius of 2.
    volume.SetEnabled(false);
    scene.Box("coin", Vec3{1.0f, 0.0f, 0.0f}, Vec3{0.2f}, false);
    scene.Steps(3);
    EXPECT_TRUE(scene.log.empty());

    volume.SetEnabled(true);
    EXPECT_TRUE(scene.log.empty()) << "nothing before the next step";
    scene.Steps();
    // The volume was switched on after the coin, so the coin hears first.
    EXPECT_EQ(scene.log, (Log{"coin+F", "F+coin"}));

    volume.SetEnabled(false);
    // The two still overlap, so a leave could come from the switching off alone; further steps
    // show that it does not come late either.
    scene.Steps(3);
    EXPECT_EQ(scene.log.size(), 2u) << "switching off gives no leave";
}

TEST(Trigger, ObjectReArmedInsideAndPlacedOutsideBeforeTheStepReportsNothing) {
    PhysicsTestWorld scene;
    scene.Sphere("castle", Vec3{0.0f}, 2.0f, true);
    SceneObject& soldier = scene.Sphere("soldier", Vec3{0.5f, 0.0f, 0.0f}, 0.3f, false);
    scene.Steps();
    // The soldier starts inside the castle, so the first step logs an enter on both sides.
    // Clearing it leaves the log to what the pooling below causes.
    scene.log.clear();

    soldier.SetActive(false);  // back to the pool, inside the castle's volume
    scene.Steps();
    soldier.SetActive(true);  // taken again, and placed far away before any step
    // Must come before the next step: the soldier is switched on while still at x = 0.5, inside
    // the volume, and a step taken there would report a new enter.
    soldier.SetPosition(Vec3{10.0f, 0.0f, 0.0f});
    scene.Steps();
    // The straight line from x = 10 to -10 runs through the castle, but both ends lie outside. No
    // event shows that a placement counts where it ends, not along the way.
    soldier.SetPosition(Vec3{-10.0f, 0.0f, 0.0f});  // a placement across the volume
    scene.Steps(2);
    EXPECT_TRUE(scene.log.empty());
}

TEST(Trigger, ColliderSwitchedOffByTheFirstOfTwoContactsGetsNoSecondEvent) {
    PhysicsTestWorld scene;
    // Both blades reach the soldier in the same step; whichever is heard first kills it.
    SceneObject& soldier = scene.Sphere("soldier", Vec3{0.0f}, 0.5f, false);
    auto& soldierCollider = *soldier.GetComponent<Collider>();
    for (const char* name : {"bladeA", "bladeB"}) {
        // The blades start on the same spot, out of the soldier's reach, so their own enter events
        // are logged by the first step and do not mix with the contact step.
        SceneObject& blade = scene.Sphere(name, Vec3{5.0f, 0.0f, 0.0f}, 0.5f, true);
        blade.GetComponent<Recorder>()->onEnter = [&](Recorder&, Collider& other) {
            // The blades also enter each other, so the handler has to tell the soldier apart, or
            // that first meeting would already switch it off.
            if (&other == &soldierCollider) {
                soldierCollider.SetEnabled(false);
            }
        };
    }
    scene.Steps();
    // At 0.2 and -0.2 the blades are 0.4 apart with radii of 0.5: they still overlap each other,
    // which is why no leave appears, and both reach the soldier.
    scene.world.Find("bladeA")->SetPosition(Vec3{0.2f, 0.0f, 0.0f});
    scene.world.Find("bladeB")->SetPosition(Vec3{-0.2f, 0.0f, 0.0f});
    scene.Steps(2);
    // The blades overlapped each other from the start. At the contact step the soldier (switched
    // on first) hears blade A, then blade A hears the soldier and kills it: blade B's contact
    // with it, found in the same step, is never delivered.
    EXPECT_EQ(scene.log,
              (Log{"bladeA+bladeB", "bladeB+bladeA", "soldier+bladeA", "bladeA+soldier"}));
}

TEST(Trigger, HandlersMayGiveBackAndMakeObjectsWhileEventsAreDelivered) {
    PhysicsTestWorld scene;
    SceneObject& hero = scene.Sphere("hero", Vec3{-5.0f, 0.0f, 0.0f}, 0.5f, true);
    scene.Sphere("coin", Vec3{0.0f}, 0.2f, false);
    // The template is built outside the world, so it takes no part in the steps itself; what hero
    // meets is the copy made by Instantiate, which writes to the same log.
    SceneObject coinTemplate("coin2");
    coinTemplate.AddComponent<Recorder>().log = &scene.log;
    coinTemplate.AddComponent<SphereCollider>().radius = 0.2f;
    hero.GetComponent<Recorder>()->onEnter = [&](Recorder&, Collider& other) {
        // Checking the name keeps the handler from answering coin2 as well, which would replace
        // the copy with yet another one.
        if (other.Object().Name() == "coin") {
            other.Object().SetActive(false);  // back to its pool, before it hears the hero
            scene.world.Instantiate(coinTemplate, other.Object().Position(), IdentityRotation());
        }
    };
    scene.Steps();
    hero.SetPosition(Vec3{0.0f});
    scene.Steps(2);
    // There is no "coin+hero": the coin was switched off while hero's side was being delivered.
    // The copy made in that handler is met in its own right, with both sides hearing it.
    EXPECT_EQ(scene.log, (Log{"hero+coin", "hero+coin2", "coin2+hero"}));
}

TEST(Trigger, BodyMadeKinematicOnLandingStaysExactlyWhereItTouched) {
    PhysicsTestWorld scene;
    scene.physics.SetGravity(Vec3{0.0f, -9.81f, 0.0f});
    // The ground is a trigger whose top lies at y = 0, so it does not hold the mask up; only the
    // switch to kinematic in the handler stops the fall.
    scene.Box("ground", Vec3{0.0f, -0.5f, 0.0f}, Vec3{20.0f, 1.0f, 20.0f}, true);
    SceneObject& mask = scene.Sphere("mask", Vec3{0.0f, 3.0f, 0.0f}, 0.3f, false);
    RigidBody& body = PhysicsTestWorld::Body(mask);
    body.SetVelocity(Vec3{2.0f, 0.0f, 0.0f});
    Vec3 touched{0.0f};
    mask.GetComponent<Recorder>()->onEnter = [&](Recorder&, Collider&) {
        body.SetKinematic(true);
        touched = mask.Position();
    };
    // Falling 2.7 units to touch at y = 0.3 takes about 0.74 seconds, or some 37 steps. The
    // remaining steps would show any drift from the sideways speed of 2 or from gravity.
    scene.Steps(80);
    ASSERT_EQ(scene.log, (Log{"ground+mask", "mask+ground"}));
    // Compared exactly, not within a tolerance: the step must not move the object after the
    // handler has frozen it.
    EXPECT_EQ(mask.Position(), touched);
    EXPECT_LT(touched.y, 0.3f);
}

TEST(Trigger, ObjectWithTwoVolumesGetsAnEventForEach) {
    PhysicsTestWorld scene;
    SceneObject& hero = scene.Sphere("hero", Vec3{0.0f}, 0.5f, true);
    auto& combo = hero.AddComponent<SphereCollider>();
    combo.radius = 1.0f;
    combo.isTrigger = true;
    scene.Sphere("coin", Vec3{0.3f, 0.0f, 0.0f}, 0.1f, false);
    scene.Steps();
    // Events are counted per pair of colliders, so one coin gives two enters on each side. Hero's
    // two volumes overlap as well, yet report nothing about each other.
    EXPECT_EQ(scene.log, (Log{"hero+coin", "coin+hero", "hero+coin", "coin+hero"}));
}

TEST(Trigger, VolumeUnderAParentScaledToTwoGrowsWithIt) {
    PhysicsTestWorld scene;
    SceneObject& part = scene.world.CreateObject("part");
    // The range sits at its parent's origin, so scaling the parent changes its size without moving
    // it. The enemy's near edge is at 1.6 - 0.1 = 1.5: outside a radius of 1, inside the scaled
    // radius of 2.
    scene.Sphere("range", Vec3{0.0f}, 1.0f, true, &part);
    scene.Sphere("enemy", Vec3{1.6f, 0.0f, 0.0f}, 0.1f, false);
    scene.Steps();
    EXPECT_TRUE(scene.log.empty());
    part.SetLocalScale(Vec3{2.0f});
    scene.Steps();
    EXPECT_EQ(scene.log, (Log{"range+enemy", "enemy+range"}));
}

// A volume that stands still is carried in again when code changes one of its fields, and only
// then: the step after the change meets what the changed volume covers.
TEST(Trigger, StillVolumeWhoseFieldsChangeIsCarriedIn) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(SphereCollider&);
    };
    const Case cases[] = {
        {"radius", [](SphereCollider& c) { c.radius = 2.0f; }},
        {"center",
         [](SphereCollider& c) {
             // Moves the volume and not the object: the distance to the enemy falls from 1.6 to
             // 0.4, below the radii's sum of 1.1.
             c.center = Vec3{1.2f, 0.0f, 0.0f};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the first change and its log entries out of the second.
        PhysicsTestWorld scene;
        SceneObject& range = scene.Sphere("range", Vec3{0.0f}, 1.0f, true);
        scene.Sphere("enemy", Vec3{1.6f, 0.0f, 0.0f}, 0.1f, false);
        scene.Steps();
        EXPECT_TRUE(scene.log.empty());
        c.change(*range.GetComponent<SphereCollider>());
        scene.Steps();
        EXPECT_EQ(scene.log, (Log{"range+enemy", "enemy+range"}));
    }
}

struct ShapeCase {
    const char* name;
    int kind;    // 0 box, 1 sphere, 2 capsule
    // Read for capsules alone; 0, 1 and 2 lay the length along x, y and z. Rows for boxes and
    // spheres carry a value without effect.
    int axis;    // the capsule's direction
    Vec3 scale;  // of the volume's object
    Vec3 probe;  // where a small ball sits
    bool overlaps;
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Box (1 x 2 x 3), sphere (radius 1) and capsule (radius 0.5, height 4), scaled by the object.
TEST_P(ShapeTest, VolumeCoversWhatItsScaledShapeCovers) {
    const ShapeCase& row = GetParam();
    PhysicsTestWorld scene;
    SceneObject& volume = scene.Object("V", Vec3{0.0f});
    volume.SetLocalScale(row.scale);
    Collider* collider = nullptr;
    if (row.kind == 0) {
        auto& box = volume.AddComponent<BoxCollider>();
        box.size = Vec3{1.0f, 2.0f, 3.0f};
        collider = &box;
    } else if (row.kind == 1) {
        auto& sphere = volume.AddComponent<SphereCollider>();
        sphere.radius = 1.0f;
        collider = &sphere;
    } else {
        auto& capsule = volume.AddComponent<CapsuleCollider>();
        // The radius is left at its default, so the rows depend on that default too.
        capsule.height = 4.0f;
        capsule.direction = row.axis;
        collider = &capsule;
    }
    collider->isTrigger = true;
    scene.Sphere("P", row.probe, 0.05f, false);
    scene.Steps();
    // Any event counts as overlap; who heard it and in what order is left to the trigger tests.
    EXPECT_EQ(!scene.log.empty(), row.overlaps);
}

// The probes sit close to a surface so that a wrong scale or axis flips the result. Box x has a
// half size of 0.5: a probe at 0.6 with radius 0.05 misses it, but scaled by 2 the half size is 1
// and 0.9 is inside. A capsule of height 4 ends at 2 from its centre; doubled, it ends at 4 and
// covers 3.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"box_inside_z", 0, 1, Vec3{1.0f}, {0.0f, 0.0f, 1.4f}, true},
        ShapeCase{"box_outside_x", 0, 1, Vec3{1.0f}, {0.6f, 0.0f, 0.0f}, false},
        ShapeCase{"box_scaled_x", 0, 1, Vec3{2.0f, 1.0f, 1.0f}, {0.9f, 0, 0}, true},
        ShapeCase{
            "sphere_takes_largest_scale", 1, 1, Vec3{1.0f, 3.0f, 1.0f}, {2.5f, 0.0f, 0.0f}, true},
        ShapeCase{"capsule_along_x", 2, 0, Vec3{1.0f}, {1.8f, 0.0f, 0.0f}, true},
        ShapeCase{"capsule_along_x_not_y", 2, 0, Vec3{1.0f}, {0.0f, 1.8f, 0.0f}, false},
        ShapeCase{"capsule_along_z", 2, 2, Vec3{1.0f}, {0.0f, 0.0f, -1.8f}, true},
        ShapeCase{"capsule_height_scales", 2, 1, Vec3{1.0f, 2.0f, 1.0f}, {0.0f, 3.5f, 0.0f}, true}),
    CaseName<ShapeCase>);

TEST(Trigger, CollidersOnLayersThatDoNotMeetReportNothing) {
    PhysicsTestWorld scene;
    SceneObject& castle = scene.Sphere("castle", Vec3{0.0f}, 2.0f, true);
    // Clears bit 3, the defender's layer. The defender's own mask is left alone, so one side's
    // refusal is enough to silence the pair, although the two overlap.
    castle.GetComponent<Collider>()->layerMask = ~(1 << 3);
    scene.Sphere("defender", Vec3{0.5f, 0.0f, 0.0f}, 0.5f, true).GetComponent<Collider>()->layer =
        3;
    scene.Sphere("soldier", Vec3{0.2f, 0.0f, 0.0f}, 0.3f, false);
    scene.Steps();
    EXPECT_EQ(scene.log,
              (Log{"castle+soldier", "soldier+castle", "defender+soldier", "soldier+defender"}));
}

// ---- bodies -----------------------------------------------------------------------------

TEST(Body, DynamicBodyTeleportedByCodeKeepsItsVelocity) {
    PhysicsTestWorld scene;
    SceneObject& hero = scene.Sphere("hero", Vec3{0.0f}, 0.5f, false);
    RigidBody& body = PhysicsTestWorld::Body(hero);
    body.SetVelocity(Vec3{3.0f, 0.0f, 0.0f});
    scene.Steps();
    hero.SetPosition(Vec3{20.0f, 0.0f, 5.0f});
    scene.Steps();
    EXPECT_NEAR(body.Velocity().x, 3.0f, 1e-5f);
    // The step after the teleport still moves the hero by 3 * 0.02 = 0.06, so it ends at 20.06 and
    // not at 20. A speed worked out from the jump itself would be huge.
    EXPECT_NEAR(hero.Position().x, 20.0f + 3.0f * 0.02f, 1e-4f);
    EXPECT_NEAR(hero.Position().z, 5.0f, 1e-5f);
}

TEST(Body, KinematicBodyStaysWhereItIs) {
    PhysicsTestWorld scene;
    scene.physics.SetGravity(Vec3{0.0f, -9.81f, 0.0f});
    SceneObject& mask = scene.Sphere("mask", Vec3{1.0f, 2.0f, 3.0f}, 0.5f, false);
    RigidBody& body = PhysicsTestWorld::Body(mask, true);
    // Pushes along all three axes, on top of gravity, so a kinematic body that answered to either
    // would show it in position or velocity.
    body.AddForce(Vec3{500.0f});
    scene.Steps(10);
    EXPECT_EQ(mask.Position(), (Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(body.Velocity(), Vec3{0.0f});
}

TEST(Body, CodeTurnsAFrozenBodyWithoutTheStepUndoingIt) {
    PhysicsTestWorld scene;
    scene.physics.SetGravity(Vec3{0.0f, -9.81f, 0.0f});
    scene.Box("ground", Vec3{0.0f, -0.5f, 0.0f}, Vec3{20.0f, 1.0f, 20.0f}, false);
    // The ground's top is at 0 and the radius is 0.5, so a centre at 0.49 puts the hero slightly
    // into the ground: contact, and with it friction that could turn the ball, is there from the
    // start.
    SceneObject& hero = scene.Sphere("hero", Vec3{0.0f, 0.49f, 0.0f}, 0.5f, false);
    RigidBody& body = PhysicsTestWorld::Body(hero);
    body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
    body.SetVelocity(Vec3{2.0f, 0.0f, 0.0f});
    for (int i = 0; i < 20; ++i) {
        hero.SetRotation(AngleAxis(static_cast<float>(i) * 7.0f, kDown));
        // Read back from the object, so the exact comparison after the step is with the value the
        // object really held.
        const Quat written = hero.Rotation();
        scene.Steps();
        ASSERT_EQ(hero.Rotation(), written) << "frame " << i;
    }
    EXPECT_GT(hero.Position().x, 0.1f) << "the simulation still moves it";
}

TEST(Body, ThrownAtAWallBouncesAndReportsContactBeginOnce) {
    PhysicsTestWorld scene;
    SceneObject& wall = scene.Box("wall", Vec3{3.0f, 0.0f, 0.0f}, Vec3{0.5f, 4.0f, 4.0f}, false);
    wall.GetComponent<Collider>()->bounciness = 0.8f;
    SceneObject& ball = scene.Sphere("ball", Vec3{0.0f}, 0.3f, false);
    ball.GetComponent<Collider>()->bounciness = 0.8f;
    RigidBody& body = PhysicsTestWorld::Body(ball);
    body.SetVelocity(Vec3{10.0f, 0.0f, 0.0f});
    // The ball touches at x = 3 - 0.25 - 0.3 = 2.45, after about 12 steps of 0.2. The rest of the
    // 40 steps leaves it time to come back past its start.
    scene.Steps(40);
    EXPECT_LT(body.Velocity().x, -5.0f);
    EXPECT_LT(ball.Position().x, 0.0f);
    EXPECT_EQ(scene.log, (Log{"wall*ball", "ball*wall"}));
    const Contact& contact = ball.GetComponent<Recorder>()->lastContact;
    // Positive for the ball's recorder: it is the ball's speed toward the wall as they met, not
    // the speed after the bounce.
    EXPECT_GT(contact.relativeVelocity.x, 5.0f);
    EXPECT_LT(contact.normal.x, -0.9f) << "from the wall toward the ball";
}

TEST(Body, StaticAndKinematicSolidsGiveNoContactEvents) {
    PhysicsTestWorld scene;
    scene.Box("ground", Vec3{0.0f}, Vec3{10.0f, 1.0f, 10.0f}, false);
    // The crate spans y = 0 to 1 and the ground's top is at 0.5, so they do overlap; the log stays
    // empty because neither of them is dynamic.
    PhysicsTestWorld::Body(scene.Box("crate", Vec3{0.0f, 0.5f, 0.0f}, Vec3{1.0f}, false), true);
    scene.Steps(3);
    EXPECT_TRUE(scene.log.empty());
}

// ---- joints -----------------------------------------------------------------------------

struct JointCase {
    const char* name;
    bool onTheWorld;  // no connected body: the limb hangs on the world
    Quat target;
    Quat expectedRelative;  // the limb's rotation relative to its connected body
};

class JointTest : public ::testing::TestWithParam<JointCase> {};

TEST_P(JointTest, DrivePullsTheLimbTowardTheTargetRelativeToItsStartPose) {
    const JointCase& row = GetParam();
    PhysicsTestWorld scene;
    // Torso and arm are created without a Recorder, as the test looks at the pose and not at
    // events. The torso is kinematic, so the pull of the joint cannot turn it.
    SceneObject& torso = scene.world.CreateObject("torso");
    torso.AddComponent<BoxCollider>();
    PhysicsTestWorld::Body(torso, true);
    SceneObject& arm = scene.world.CreateObject("arm");
    arm.SetPosition(Vec3{0.0f, -1.0f, 0.0f});
    arm.AddComponent<CapsuleCollider>().height = 1.0f;
    PhysicsTestWorld::Body(arm);
    auto& joint = arm.AddComponent<Joint>();
    if (!row.onTheWorld) {
        joint.connectedBody = torso.GetComponent<RigidBody>();
    }
    // In the arm's own space: with the arm at y = -1, the pivot lies at y = -0.5 in the world, the
    // point checked at the end.
    joint.anchor = Vec3{0.0f, 0.5f, 0.0f};
    joint.spring = 200.0f;
    joint.damper = 10.0f;
    joint.SetTargetRotation(row.target);
    scene.Steps(200);
    const Quat relative = glm::inverse(torso.Rotation()) * arm.Rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // of 0.999 allows an error of about 5 degrees.
    EXPECT_GT(std::abs(glm::dot(relative, row.expectedRelative)), 0.999f);
    EXPECT_NEAR(glm::distance(arm.TransformPoint(joint.anchor), Vec3{0.0f, -0.5f, 0.0f}), 0.0f,
                0.01f)
        << "the pivot holds";
}

// The target is the inverse of the rotation the limb should reach, so -90 degrees gives +90. The
// two-axis row catches a wrong multiplication order, which turns about a single axis cannot show.
INSTANTIATE_TEST_SUITE_P(
    Drive, JointTest,
    ::testing::Values(
        JointCase{"identity_holds_the_start_pose", false, IdentityRotation(), IdentityRotation()},
        // target = inverse(q) * s with s = identity, q = 90 degrees about y
        JointCase{"follows_an_animated_limb", false, AngleAxis(-90.0f, kUp), AngleAxis(90.0f, kUp)},
        JointCase{"on_the_world", true, AngleAxis(-90.0f, kUp), AngleAxis(90.0f, kUp)},
        JointCase{"two_axes", false,
                  glm::inverse(AngleAxis(40.0f, kRight) * AngleAxis(30.0f, kForward)),
                  AngleAxis(40.0f, kRight) * AngleAxis(30.0f, kForward)}),
    CaseName<JointCase>);

// ---- replay -----------------------------------------------------------------------------

Log RunRain(std::uint64_t seed) {
    PhysicsTestWorld scene;
    scene.physics.SetGravity(Vec3{0.0f, -9.81f, 0.0f});
    // Seeded before the first draw, since the drops' places are taken from this generator.
    scene.world.Rng().Seed(seed);
    scene.Box("ground", Vec3{0.0f, -0.5f, 0.0f}, Vec3{20.0f, 1.0f, 20.0f}, false);
    scene.Box("puddle", Vec3{0.0f, 0.1f, 0.0f}, Vec3{4.0f, 0.2f, 4.0f}, true);
    for (int i = 0; i < 30; ++i) {
        Random& random = scene.world.Rng();
        // Braces evaluate their items from left to right, so x, y and z take their draws in a
        // fixed order. Function arguments would not promise that.
        const Vec3 at{random.Range(-3.0f, 3.0f), random.Range(1.0f, 6.0f),
                      random.Range(-3.0f, 3.0f)};
        // Every third drop is a trigger, so the log mixes enter and leave events with solid
        // contacts. The numbered names let the comparison notice when two drops swap places in the
        // order.
        PhysicsTestWorld::Body(scene.Sphere("drop" + std::to_string(i), at, 0.3f, i % 3 == 0));
    }
    scene.Steps(150);
    return scene.log;
}

TEST(Replay, SameRunTwiceGivesTheSameEventsInTheSameOrder) {
    const Log first = RunRain(7);
    // Guards the comparison below, which two empty or nearly empty logs would pass as well.
    EXPECT_GT(first.size(), 60u);
    EXPECT_EQ(first, RunRain(7));
}

}  // namespace
}  // namespace kd::test
