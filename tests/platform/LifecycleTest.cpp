/*
 * Steps a World by hand with fixed frame times and checks which behaviour steps it runs, in what
 * order, and what becomes of objects, references, poses and time. The recorders of a test append
 * "name:step" entries to one shared journal, so a single comparison pins both the set of steps and
 * their order. Tests clear the journal after set-up to leave out creation and activation entries
 * they don't compare. Outside a frame a change to the scene acts at once; a destruction or a scene
 * request made inside a frame step waits for the frame's end, and several tests turn on that
 * difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/World.h"
#include "tests/platform/TestBehaviours.h"

namespace kd {
namespace {

using test::Recorder;
using Journal = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;

// The object is built outside any world, so its creation and activation steps are logged only once
// a world takes it in. The recorder is given the journal's address: the journal must outlive the
// object, which is why the tests declare it before the world.
std::unique_ptr<SceneObject> MakeObject(const std::string& name, Journal& journal,
                                        bool active = true) {
    auto object = std::make_unique<SceneObject>(name);
    object->AddComponent<Recorder>(&journal);
    object->SetActive(active);
    return object;
}

// A step of its own, an inherited one, none: the world visits a behaviour only for its own.
class Marcher : public Behaviour {
public:
    void OnFrame() override { ++frames; }
    int frames = 0;
};
class Soldier final : public Marcher {
    KD_COMPONENT(Soldier)
};
class Idle final : public Behaviour {
    KD_COMPONENT(Idle)
};
static_assert(OwnStepsOf<Recorder>() == (kOwnFrameStep | kOwnPhysicsStep));
// Soldier overrides nothing itself. The step it inherits from Marcher must still count, or the
// world would pass it over.
static_assert(OwnStepsOf<Soldier>() == kOwnFrameStep);
static_assert(OwnStepsOf<Idle>() == 0u);

TEST(Lifecycle, OnlyTheStepsAClassHasOfItsOwnAreVisitedInSceneOrder) {
    Journal journal;
    World world;
    // With a physics step as long as a frame, each of the two compared frames takes one physics
    // step.
    world.SetPhysicsStep(1.0f / 60.0f);
    SceneObject& first = world.CreateObject("first");
    first.AddComponent<Recorder>(&journal);
    Soldier& soldier = world.CreateObject("soldier").AddComponent<Soldier>();
    world.CreateObject("idle").AddComponent<Idle>();
    SceneObject& last = world.CreateObject("last");
    last.AddComponent<Recorder>(&journal);
    world.Step(kFrame);
    journal.clear();
    // Outside a frame the destruction is immediate: its deactivation is logged before the next
    // step begins, and the behaviours after it keep their order.
    world.Destroy(first);
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(journal, (Journal{"first:deactivate", "last:physics", "last:frame", "last:physics",
                                "last:frame"}));
    // Three frames in all: the one before the journal was cleared and the two after it.
    EXPECT_EQ(soldier.frames, 3);
}

TEST(Lifecycle, SceneObjectsRunTheirStepsInSceneOrder) {
    Journal journal;
    World world;
    world.SetPhysicsStep(1.0f);  // no physics step in these frames
    std::vector<std::unique_ptr<SceneObject>> scene;
    scene.push_back(MakeObject("a", journal));
    scene.push_back(MakeObject("hidden", journal, false));
    auto parent = MakeObject("b", journal);
    parent->AddChild(MakeObject("b.child", journal));
    scene.push_back(std::move(parent));
    world.AddAll(std::move(scene));

    // Each object is created and activated before the next is touched, a parent before its child.
    // The inactive one leaves no entry at all.
    EXPECT_EQ(journal, (Journal{"a:create", "a:activate", "b:create", "b:activate",
                                "b.child:create", "b.child:activate"}));
    journal.clear();
    world.Step(kFrame);
    // The first-frame steps of all objects come before the per-frame step of any, so a per-frame
    // step may rely on its neighbours having started.
    EXPECT_EQ(journal, (Journal{"a:first", "b:first", "b.child:first", "a:frame", "b:frame",
                                "b.child:frame"}));

    // An object inactive in the scene is created when first activated, and starts next frame.
    journal.clear();
    // It was activated last but stands second in the scene; the next frame must place it by scene
    // position, between a and b.
    world.Find("hidden")->SetActive(true);
    EXPECT_EQ(journal, (Journal{"hidden:create", "hidden:activate"}));
    journal.clear();
    world.Step(kFrame);
    EXPECT_EQ(journal,
              (Journal{"hidden:first", "a:frame", "hidden:frame", "b:frame", "b.child:frame"}));

    // Deactivating a parent stops its subtree; reactivating does not create again.
    journal.clear();
    world.Find("b")->SetActive(false);
    // The child is not live because its parent is off, yet its own switch stays on. That is why
    // switching the parent back on revives it without a call on the child.
    EXPECT_FALSE(world.Find("b.child")->IsLive());
    EXPECT_TRUE(world.Find("b.child")->ActiveSelf());
    world.Find("b")->SetActive(true);
    EXPECT_EQ(journal,
              (Journal{"b:deactivate", "b.child:deactivate", "b:activate", "b.child:activate"}));
}

TEST(Lifecycle, ObjectsMadeDuringAFrameGetTheirFirstFrameBeforeTheirFirstStep) {
    Journal journal;
    World world;
    world.SetPhysicsStep(0.01f);
    // The template is never added to the world, so every "copy" entry in the journal comes from an
    // instance of it.
    const auto templ = MakeObject("copy", journal);
    SceneObject& spawner = world.Add(MakeObject("spawner", journal));
    auto& recorder = *spawner.GetComponent<Recorder>();
    // The physics hook runs again in the second frame; without this flag it would make another
    // copy there and spoil the second comparison.
    bool madeInPhysics = false;
    recorder.onPhysicsStep = [&] {
        if (!madeInPhysics) {
            madeInPhysics = true;
            world.Instantiate(*templ, Vec3{0.0f}, IdentityRotation()).SetName("physics-copy");
        }
    };
    recorder.onFrame = [&] {
        if (world.FrameCount() == 1) {
            world.Instantiate(*templ, Vec3{0.0f}, IdentityRotation()).SetName("frame-copy");
        }
    };
    journal.clear();
    world.Step(0.01);
    // Copies run creation and activation at once (under the template's name, before the rename).
    // The physics-time copy gets its first frame before this frame's per-frame steps; the
    // per-frame copy gets its first frame in the next frame.
    EXPECT_EQ(journal, (Journal{"spawner:first", "spawner:physics", "copy:create", "copy:activate",
                                "physics-copy:first", "spawner:frame", "copy:create",
                                "copy:activate", "physics-copy:frame"}));
    journal.clear();
    world.Step(0.01);
    // The copy made in the last per-frame pass starts first, then all three objects take the
    // physics step and the per-frame step in scene order.
    EXPECT_EQ(journal, (Journal{"frame-copy:first", "spawner:physics", "physics-copy:physics",
                                "frame-copy:physics", "spawner:frame", "physics-copy:frame",
                                "frame-copy:frame"}));
}

TEST(Lifecycle, HandlesReadEmptyOnceTheirObjectIsFreed) {
    Journal journal;
    World world;
    SceneObject& object = world.Add(MakeObject("doomed", journal));
    SceneObject& child = object.CreateChild("child");
    const ObjectRef ref = &object;
    const ObjectRef childRef = &child;
    // References to the object, its child and its component are all taken, since freeing the
    // object must empty all three kinds.
    const Ref<Recorder> recorder = object.GetComponent<Recorder>();
    ASSERT_TRUE(ref && childRef && recorder);

    world.Destroy(object);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(recorder.Get(), nullptr);
    EXPECT_EQ(journal.back(), "doomed:deactivate");
    // A new object in the freed slot is not mistaken for the old one.
    world.CreateObject("newcomer");
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, DestroyDuringAFrameFreesAtTheFramesEnd) {
    Journal journal;
    World world;
    world.SetPhysicsStep(1.0f);
    SceneObject& a = world.Add(MakeObject("a", journal));
    world.Add(MakeObject("b", journal));
    // After the step `a` names a freed object, so only this reference may be asked about it.
    const ObjectRef ref = &a;
    // The object destroys itself from within its own step, so it has to stay allocated until the
    // frame is over.
    a.GetComponent<Recorder>()->onFrame = [&] { world.Destroy(a); };
    world.Step(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal.back(), "a:deactivate");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "b:frame"), journal.end());
}

// A component with references, to see where copies point.
class Linker final : public Behaviour {
    KD_COMPONENT(Linker)

public:
    void VisitFields(FieldVisitor& v) override {
        v("inside", inside);
        v("outside", outside);
        v("recorder", recorder);
        v("list", list);
    }
    ObjectRef inside;
    ObjectRef outside;
    Ref<Recorder> recorder;
    std::vector<ObjectRef> list;
};

TEST(Lifecycle, CopiesPointInsideTheCopyAndKeepOutsideReferences) {
    Journal journal;
    World world;
    SceneObject& outside = world.CreateObject("outside");
    SceneObject templ("template");
    SceneObject& part = templ.CreateChild("part");
    part.AddComponent<Recorder>(&journal);
    auto& linker = templ.AddComponent<Linker>();
    linker.inside = &part;
    linker.outside = &outside;
    linker.recorder = part.GetComponent<Recorder>();
    // One element inside the template and one outside, so that the list is seen to be treated
    // element by element and not as a whole.
    linker.list = {&part, &outside};

    SceneObject& copy = world.Instantiate(templ, Vec3{1.0f, 2.0f, 3.0f}, IdentityRotation());
    const auto& copied = *copy.GetComponent<Linker>();
    SceneObject* copiedPart = copy.FindChild("part");
    ASSERT_NE(copiedPart, nullptr);
    EXPECT_EQ(copied.inside.Get(), copiedPart);
    EXPECT_EQ(copied.outside.Get(), &outside);
    // A component reference follows the copy too: it names the recorder on the copied part, not
    // the template's.
    EXPECT_EQ(copied.recorder.Get(), copiedPart->GetComponent<Recorder>());
    EXPECT_EQ(copied.list[0].Get(), copiedPart);
    EXPECT_EQ(copied.list[1].Get(), &outside);
    EXPECT_EQ(copy.Position(), (Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(templ.IsLive());
}

TEST(Lifecycle, WorldPoseIsSettableUnderAParent) {
    World world;
    SceneObject& parent = world.CreateObject("parent");
    parent.SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    parent.SetLocalScale(Vec3{2.0f});
    SceneObject& child = parent.CreateChild("child");
    child.SetPosition({10.0f, 0.0f, 4.0f});
    child.SetEulerAngles({0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(glm::distance(child.Position(), Vec3(10.0f, 0.0f, 4.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(child.Forward(), kForward), 0.0f, 1e-5f);
    // The world offset from the parent is (0, 0, 4). Undoing the parent's 90 degree turn about y
    // gives (-4, 0, 0), and dividing by its scale of 2 gives (-2, 0, 0).
    EXPECT_NEAR(glm::distance(child.LocalPosition(), Vec3(-2.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);

    // Without a second argument the move keeps the world pose. Were the local pose kept instead,
    // the child would land at (-2, 0, 0).
    child.SetParent(nullptr);
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_NEAR(glm::distance(child.Position(), Vec3(10.0f, 0.0f, 4.0f)), 0.0f, 1e-5f);
}

// What the physics world relies on to skip colliders whose world pose cannot have changed.
TEST(Lifecycle, PoseStampGrowsWithEveryWriteAndMoveToAnotherParent) {
    World world;
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& other = world.CreateObject("other");
    SceneObject& child = parent.CreateChild("child");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"local position",
         [&] {
             child.SetLocalPosition({1.0f, 0.0f, 0.0f});
         }},
        {"same local position again",
         [&] {
             // The stamp counts writes, not differences, so writing an equal value must raise it
             // as well.
             child.SetLocalPosition({1.0f, 0.0f, 0.0f});
         }},
        {"local rotation",
         [&] {
             child.SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
         }},
        {"local scale", [&] { child.SetLocalScale(Vec3{2.0f}); }},
        {"world position",
         [&] {
             child.SetPosition({0.0f, 3.0f, 0.0f});
         }},
        {"look at",
         [&] {
             child.LookAt({5.0f, 3.0f, 5.0f});
         }},
        {"another parent", [&] { child.SetParent(&other, false); }},
        {"the top of the scene", [&] { child.SetParent(nullptr, false); }},
    };
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = child.PoseStamp();
        change();
        EXPECT_GT(child.PoseStamp(), before) << what;
    }
    const std::uint64_t before = child.PoseStamp();
    child.SetLocalPosition(Vec3{std::nanf("")});
    (void)child.Position();
    EXPECT_EQ(child.PoseStamp(), before) << "a refused write or a read";
}

// What searches the scene by tag may keep its findings while the tree stamp stays.
TEST(Lifecycle, TreeStampGrowsWithEveryChangeOfChildrenOrTags) {
    World world;
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& other = world.CreateObject("other");
    SceneObject& child = parent.CreateChild("child");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a child made", [&] { other.CreateChild("made"); }},
        {"a tree added at the top", [&] { world.Add(std::make_unique<SceneObject>("added")); }},
        {"a tag", [&] { child.SetTag("Coin"); }},
        {"another parent", [&] { child.SetParent(&other, false); }},
        {"a destruction at the frame's end",
         [&] {
             // The entries run in order on one scene. By now `child` sits under `other` and is
             // destroyed with it, so no later entry may use either.
             world.Destroy(other);
             world.Step(kFrame);
         }},
        {"the scene unloaded", [&] { world.UnloadScene(); }},
    };
    for (const auto& [what, change] : changes) {
        // The stamp is static, shared by all worlds in the process, so only its growth is checked
        // and not its value.
        const std::uint64_t before = SceneObject::TreeStamp();
        change();
        EXPECT_GT(SceneObject::TreeStamp(), before) << what;
    }
    // The scene has just been unloaded, so a new object is needed. It is made before the stamp is
    // read, because adding it raises the stamp.
    SceneObject& still = world.CreateObject("still");
    const std::uint64_t before = SceneObject::TreeStamp();
    still.SetActive(false);
    still.SetLocalPosition({1.0f, 2.0f, 3.0f});
    world.Step(kFrame);
    EXPECT_EQ(SceneObject::TreeStamp(), before) << "activity, poses and frames";
}

TEST(Lifecycle, FrameTimeIsCappedAndScaledFromTheNextFrame) {
    World world;
    world.Step(1.0);
    EXPECT_FLOAT_EQ(world.DeltaTime(), 1.0f / 3.0f);
    world.SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(world.DeltaTime(), 1.0f / 3.0f);  // this frame's time stands
    world.Step(0.1);
    // 0.1 s at scale 0.5; the real frame time stays unscaled.
    EXPECT_FLOAT_EQ(world.DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(world.RealDeltaTime(), 0.1f);
    // The first frame adds its capped third of a second at scale 1, the second adds 0.05.
    EXPECT_NEAR(world.Time(), 1.0 / 3.0 + 0.05, 1e-9);
}

TEST(Lifecycle, PhysicsStepsFollowTheAccumulatorOfScaledTime) {
    Journal journal;
    World world;
    world.Add(MakeObject("body", journal));
    world.SetPhysicsStep(0.02f);
    // stepsAfter is the running total for the world, not the steps of that one frame.
    struct Case {
        double frame;
        float timeScale;
        std::uint64_t stepsAfter;
    };
    // 1/60 s frames at scale 1 take a step on two frames of three; at scale 0 none.
    const Case cases[] = {{kFrame, 1.0f, 0}, {kFrame, 1.0f, 1}, {kFrame, 1.0f, 2},
                          {0.1, 1.0f, 7},    {0.1, 0.0f, 7},    {0.1, 0.1f, 8}};
    // Leftover time carries over. The first three frames bring the accumulator to 0.0167, 0.0333
    // and 0.03, giving totals of 0, 1 and 2 with 0.01 left. Adding 0.1 makes 0.11, five steps
    // more, with 0.01 left again. Scale 0 adds nothing, and 0.1 s at scale 0.1 adds the 0.01 that
    // completes the eighth step.
    for (const Case& c : cases) {
        world.SetTimeScale(c.timeScale);
        world.Step(c.frame);
        EXPECT_EQ(world.PhysicsStepCount(), c.stepsAfter) << "after a frame of " << c.frame;
    }
}

// Each scene is one root with a recorder, named after its scene, so the journal shows which scene
// was built or left.
class CountingSource final : public SceneSource {
public:
    explicit CountingSource(Journal& journal) : journal_(journal) {}
    int SceneCount() const override { return 2; }
    std::string SceneName(int index) const override { return index == 0 ? "Boot" : "Main Scene"; }
    void BuildScene(World& world, int index) override {
        ++builds;
        world.Add(MakeObject(SceneName(index), journal_));
    }
    int builds = 0;

private:
    Journal& journal_;
};

TEST(Lifecycle, ASceneLoadAskedForMidFrameHappensAtTheFramesEnd) {
    Journal journal;
    World world;
    world.SetPhysicsStep(1.0f);
    CountingSource source(journal);
    world.SetSceneSource(&source);
    // Outside a frame the load is done on return, so the object can be looked up on the next line.
    world.LoadScene(0);
    SceneObject& boot = *world.Find("Boot");
    const ObjectRef bootRef = &boot;
    boot.GetComponent<Recorder>()->onFrame = [&] { world.RequestSceneLoad("Main Scene"); };
    journal.clear();
    world.Step(kFrame);
    // The old scene is deactivated before the new one is built, and the new object gets no
    // first-frame step until the next frame.
    EXPECT_EQ(journal, (Journal{"Boot:first", "Boot:frame", "Boot:deactivate", "Main Scene:create",
                                "Main Scene:activate"}));
    EXPECT_FALSE(bootRef);
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
    EXPECT_EQ(world.RootCount(), 1u);
}

TEST(Lifecycle, QuitRunsTheQuitStepsOfLiveBehavioursInSceneOrder) {
    Journal journal;
    World world;
    world.Add(MakeObject("a", journal));
    world.Add(MakeObject("off", journal, false));
    world.Add(MakeObject("b", journal));
    journal.clear();
    world.Quit();
    // The inactive object is passed over, and quitting by itself deactivates nothing.
    EXPECT_EQ(journal, (Journal{"a:quit", "b:quit"}));
}

}  // namespace
}  // namespace kd
