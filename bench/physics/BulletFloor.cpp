// The floor under the game's busiest physics: Bullet alone, fed the mix that level 4 holds in its
// busiest stretch (counted in the adapter at frames 3000 to 18000 of `--set LevelValue=4 --seed
// 4`), with none of the adapter's work. The instruction script sets its frame beside level 4's.
//
// The mix: 22 static boxes (the ground, the fence, the castle), one trigger box and 44 trigger
// spheres moved by code at every step (the enemies' and the hero's volumes), 8 dynamic bodies
// (the hero's capsule, coins, a ragdoll of three limbs held by two joints) and 3 kinematic
// spheres (coins on the ground). As in the game, a pair is tested when either side is a trigger
// or a dynamic body, a trigger's overlap is judged on the points of one step, and nothing
// sleeps; Bullet's own closed form meets a sphere and a box; a frame of 1/60 s takes as many 0.02 s
// steps as the game's fixed step would.

#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr int kFrames = 15000;  // as many as level 4's measured stretch
constexpr int kFenceBoxes = 21;
constexpr int kTriggerSpheres = 44;
constexpr int kCoins = 4;
constexpr int kKinematicCoins = 3;
// One broadphase group for all, as the game's layers give: Bullet's default groups would keep
// static and trigger objects from ever pairing.
constexpr int kEveryGroup = -1;

// Tests what the game tests: a pair with a trigger or a dynamic body, whatever its activation.
class FloorDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        const auto counts = [](const btCollisionObject* o) {
            return o->hasContactResponse() ? !o->isStaticOrKinematicObject() : true;
        };
        return counts(a) || counts(b);
    }
};

struct Floor {
    btDefaultCollisionConfiguration configuration;
    FloorDispatcher dispatcher{&configuration};
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btCollisionObject>> triggers;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    float time = 0.0f;
    float owed = 0.0f;

    Floor() {
        // Bullet's own closed form for a sphere and a box, as the game has one of its own.
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                               &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                               &boxSphere);
        world.setGravity({0, -9.81f, 0});
        world.setForceUpdateAllAabbs(false);
        AddStatic(new btBoxShape({20, 0.5f, 20}), {0, -0.5f, 0});
        for (int i = 0; i < kFenceBoxes; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / kFenceBoxes;
            AddStatic(new btBoxShape({1.5f, 1, 0.2f}),
                      {8 * std::cos(angle), 1, 8 * std::sin(angle)});
        }
        AddTrigger(new btBoxShape({3, 1, 3}), {0, 1, -6});
        for (int i = 0; i < kTriggerSpheres; ++i) {
            AddTrigger(new btSphereShape(0.4f), SpherePlace(i, 0.0f));
        }
        AddBody(new btCapsuleShape(0.4f, 1.0f), 70, {0, 1, 0}, false);
        for (int i = 0; i < kCoins; ++i) {
            AddBody(new btSphereShape(0.3f), 1, {-3.0f + 2.0f * static_cast<float>(i), 0.3f, 3},
                    false);
        }
        for (int i = 0; i < kKinematicCoins; ++i) {
            AddBody(new btSphereShape(0.3f), 1, {-2.0f + 2.0f * static_cast<float>(i), 0.3f, -3},
                    true);
        }
        AddRagdoll({4, 1.5f, 4});
    }

    // Soldiers march in a ring that sways across the fence, so that they meet it and each other.
    static btVector3 SpherePlace(int i, float t) {
        const float angle = 6.2831853f * static_cast<float>(i) / kTriggerSpheres + 0.2f * t;
        const float reach = 6.5f + 1.0f * std::sin(t + static_cast<float>(i));
        return {reach * std::cos(angle), 1.0f, reach * std::sin(angle)};
    }

    btCollisionShape* Keep(btCollisionShape* shape) {
        shapes.emplace_back(shape);
        return shape;
    }

    void AddStatic(btCollisionShape* shape, btVector3 at) {
        auto& object = statics.emplace_back(std::make_unique<btCollisionObject>());
        object->setCollisionShape(Keep(shape));
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(object.get(), kEveryGroup, kEveryGroup);
    }

    void AddTrigger(btCollisionShape* shape, btVector3 at) {
        auto& object = triggers.emplace_back(std::make_unique<btCollisionObject>());
        object->setCollisionShape(Keep(shape));
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(object.get(), kEveryGroup, kEveryGroup);
    }

    btRigidBody& AddBody(btCollisionShape* shape, float mass, btVector3 at, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        Keep(shape)->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape,
                                                      kinematic ? btVector3(0, 0, 0) : inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        auto& body = bodies.emplace_back(std::make_unique<btRigidBody>(info));
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        body->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get(), kEveryGroup, kEveryGroup);
        return *body;
    }

    void AddRagdoll(btVector3 at) {
        btRigidBody& torso = AddBody(new btBoxShape({0.3f, 0.4f, 0.2f}), 10, at, false);
        const btVector3 offsets[2] = {{0.5f, 0, 0}, {-0.5f, 0, 0}};
        for (const btVector3& offset : offsets) {
            btRigidBody& limb = AddBody(new btCapsuleShape(0.1f, 0.4f), 2, at + offset, false);
            auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(
                torso, limb, btTransform(btQuaternion::getIdentity(), offset * 0.5f),
                btTransform(btQuaternion::getIdentity(), -offset * 0.5f));
            joint->setAngularLowerLimit({-0.5f, -0.5f, -0.5f});
            joint->setAngularUpperLimit({0.5f, 0.5f, 0.5f});
            world.addConstraint(joint.get(), true);
            joints.push_back(std::move(joint));
        }
    }

    void Step() {
        time += kStep;
        for (int i = 0; i < kTriggerSpheres; ++i) {
            btCollisionObject& sphere = *triggers[static_cast<std::size_t>(i) + 1];
            sphere.setWorldTransform(
                btTransform(btQuaternion::getIdentity(), SpherePlace(i, time)));
            world.updateSingleAabb(&sphere);
        }
        ForgetTriggerPoints();
        world.stepSimulation(kStep, 0);
    }

    // An overlap is judged on this step's points, as the game judges it.
    void ForgetTriggerPoints() {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            if (!manifold->getBody0()->hasContactResponse() ||
                !manifold->getBody1()->hasContactResponse()) {
                manifold->clearManifold();
            }
        }
    }

    int ContactPoints() const {
        int points = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            points += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
        }
        return points;
    }
};

// One frame of 1/60 s: the steps the game's fixed step owes by now.
[[gnu::noinline]] void FloorFrame(Floor& floor) {
    floor.owed += kFrame;
    while (floor.owed >= kStep) {
        floor.owed -= kStep;
        floor.Step();
    }
}

void BM_BulletFloor(benchmark::State& state) {
    double manifolds = 0.0;
    double points = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Floor floor;
        for (int frame = 0; frame < kFrames; ++frame) {
            FloorFrame(floor);
            manifolds += floor.dispatcher.getNumManifolds();
            points += floor.ContactPoints();
        }
        frames += kFrames;
    }
    state.counters["objects"] = static_cast<double>(kFenceBoxes + 1 + 1 + kTriggerSpheres + 1 +
                                                    kCoins + kKinematicCoins + 3);
    state.counters["manifolds"] = manifolds / static_cast<double>(frames);
    state.counters["contact points"] = points / static_cast<double>(frames);
    state.counters["frame_us"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
