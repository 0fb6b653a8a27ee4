/*
 * Simulates colliders, rigid bodies and joints with Bullet, and keeps scene objects and the
 * simulation in step with each other. Components hold a slot index through their link. Attaching,
 * detaching and switching mostly set flags, tokens and dirty marks, and the next step acts on
 * them. A step places colliders, rebuilds bodies, carries changed poses and fields into Bullet,
 * advances the simulation, writes moved poses back, then turns contact points into pair events and
 * calls the handlers. The order matters: bodies point at the shapes of collider slots, and
 * constraints refer to bodies, so things are built in that order and taken down in reverse.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "platform/physics/BulletHeap.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PairTracker.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereBoxCollision.h"

namespace kd {
namespace {

// Floor for half extents and radii, so that an object scaled to zero still gives Bullet a shape
// with some size.
constexpr float kMinExtent = 0.0001f;
// Bullet reads a mass of 0 as "immovable", so a dynamic body's mass is raised to at least this.
constexpr float kMinMass = 0.0001f;
// Upper bound of a box's collision margin; thin boxes get a smaller one, see Build.
constexpr float kBoxMargin = 0.04f;
// Length by which a row of two rotation matrices may differ and still count as the same; it is
// squared where it is compared with a squared length.
constexpr btScalar kRotationTolerance = 1e-6f;
// Capacity reserved at start for pairs and for events; steps that stay below it need no new memory
// for either.
constexpr int kReservedPairs = 4096;
// A collider that code moves keeps a broadphase box this much larger than itself, so that the
// broadphase is updated only when it leaves that box, not at every step of a march.
constexpr btScalar kMovingPadding = 0.25f;

// What a Bullet object stands for, kept in its user index 2 (its slot is user index 1).
enum Owner : int { kColliderOwner = 1, kBodyOwner = 2 };
// Kept in user index 3 for the pair filter.
enum Flag : int { kTriggerFlag = 1, kDynamicFlag = 2 };

btVector3 ToBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Quat's constructor takes w first, while Bullet's takes it last, hence the different order in the
// two conversions.
Quat FromBullet(const btQuaternion& q) {
    return Quat{q.w(), q.x(), q.y(), q.z()};
}

// The top of the scene has no transform of its own, so the world pose of a top-level object is
// its local one; reading it directly spares a walk up the tree for every collider at every step.
Vec3 WorldPosition(const SceneObject& object) {
    return object.Parent() != nullptr ? object.Position() : object.LocalPosition();
}

Quat WorldRotation(const SceneObject& object) {
    return object.Parent() != nullptr ? object.Rotation() : object.LocalRotation();
}

Vec3 WorldScale(const SceneObject& object) {
    return object.Parent() != nullptr ? object.LossyScale() : object.LocalScale();
}

// Position and rotation without scale, since a Bullet transform here is rigid. Scale enters
// through shape sizes, collider centres and joint anchors instead.
btTransform PoseOf(const SceneObject& object) {
    return btTransform(ToBullet(WorldRotation(object)), ToBullet(WorldPosition(object)));
}

// The newest pose stamp of the object and its parents: its world pose and scale are as they
// were while this has not grown.
std::uint64_t ChainStamp(const SceneObject& object) {
    // Taking the largest stamp lets a moved parent count as a change of the child: stamps 12
    // (object), 40 (parent) and 7 (grandparent) give 40.
    std::uint64_t stamp = object.PoseStamp();
    for (const SceneObject* parent = object.Parent(); parent != nullptr;
         parent = parent->Parent()) {
        stamp = std::max(stamp, parent->PoseStamp());
    }
    return stamp;
}

// Keeps the low five bits of the layer, so the shift stays within 0 to 31: layer 3 gives 8, and
// layer 33 gives 2, the same as layer 1. The shift is unsigned because layer 31 sets the top bit.
int LayerBit(int layer) {
    return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

// Both sides must agree. With layer 1 and mask 4 against layer 2 and mask 8, the first accepts the
// second (4 & 4), but the second refuses (8 & 2 is 0), so they do not meet.
bool LayersMeet(int layerA, int maskA, int layerB, int maskB) {
    return (maskA & LayerBit(layerB)) != 0 && (maskB & LayerBit(layerA)) != 0;
}

// Number of parents above the object, 0 at the top; CarryBack uses it to write parents before
// children.
int Depth(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* parent = object.Parent(); parent != nullptr;
         parent = parent->Parent()) {
        ++depth;
    }
    return depth;
}

// Exact comparison on purpose: a difference in any size field leads to a rebuild, and the same
// input gives the same bits again. Callers pass clamped shapes.
bool SameShape(const ScaledShape& a, const ScaledShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.halfHeight == b.halfHeight && a.axis == b.axis;
}

// A capsule's half height may be 0, which leaves a sphere, so it has a floor of 0 and not of the
// smallest extent. ResizeShape compares sizes after this clamp, so a size below the floor does not
// cause a rebuild each time.
ScaledShape Clamped(ScaledShape shape) {
    shape.halfExtents = glm::max(shape.halfExtents, Vec3{kMinExtent});
    shape.radius = std::max(shape.radius, kMinExtent);
    shape.halfHeight = std::max(shape.halfHeight, 0.0f);
    return shape;
}

// Bullet's capsule lies along y; this turn lays it along the collider's axis.
btQuaternion AxisTurn(const ScaledShape& shape) {
    // Minus 90 degrees about z takes the y axis onto +x.
    if (shape.kind == ScaledShape::Kind::Capsule && shape.axis == 0) {
        return btQuaternion(btVector3(0, 0, 1), -SIMD_HALF_PI);
    }
    // Plus 90 degrees about x takes the y axis onto +z. Axis 1 needs no turn, and boxes and
    // spheres get the identity below.
    if (shape.kind == ScaledShape::Kind::Capsule && shape.axis == 2) {
        return btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI);
    }
    return btQuaternion::getIdentity();
}

// Compares row by row with a small tolerance, so that rounding from re-normalising a rotation does
// not look like a turn.
bool NearlySameBasis(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int row = 0; row < 3; ++row) {
        if ((a[row] - b[row]).length2() > kRotationTolerance * kRotationTolerance) {
            return false;
        }
    }
    return true;
}

// Unity-like combination of materials: the mean of the two, not Bullet's product, so that a
// bouncy ball bounces off a wall that has no bounce of its own.
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

void ConfigureBulletOnce() {
    static std::once_flag once;
    // The two combination callbacks are globals of Bullet, shared by all physics worlds of the
    // process, so they are set once and not per world.
    std::call_once(once, [] {
        bullet_heap::Install();
        gCalculateCombinedRestitutionCallback = &MeanRestitution;
        gCalculateCombinedFrictionCallback = &MeanFriction;
    });
}

// One Bullet convex shape, rebuilt in place when its size changes, so that every Bullet
// object and compound that points at it stays valid.
class ShapeStorage {
public:
    ShapeStorage() = default;
    ShapeStorage(const ShapeStorage&) = delete;
    ShapeStorage& operator=(const ShapeStorage&) = delete;
    ~ShapeStorage() { Reset(); }

    // Null until the first Build and after Reset.
    btConvexInternalShape* Get() const { return shape_; }

    // Destroys the old shape before making the new one in the same bytes. Objects that point here
    // keep a usable address, but what Bullet derived from the old size (bounds, inertia, compound
    // bounds) is not refreshed here; callers see to that after a change.
    void Build(const ScaledShape& shape) {
        Reset();
        switch (shape.kind) {
            case ScaledShape::Kind::Box: {
                auto* box = new (bytes_) btBoxShape(ToBullet(shape.halfExtents));
                const float smallest =
                    std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
                // The margin is part of the box and must stay well below its half extents. A box 1
                // x 0.05 x 1 in half extents gets 0.025, while one of 0.5 on each side gets the
                // full 0.04.
                box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
                shape_ = box;
                break;
            }
            case ScaledShape::Kind::Sphere:
                shape_ = new (bytes_) btSphereShape(shape.radius);
                break;
            case ScaledShape::Kind::Capsule:
                // Bullet wants the full length of the straight part, without the caps: radius 0.5
                // and half height 1 give 2, and a capsule 3 units long in total.
                shape_ = new (bytes_) btCapsuleShape(shape.radius, 2.0f * shape.halfHeight);
                break;
        }
    }

    void Reset() {
        if (shape_ != nullptr) {
            // The destructor is virtual, so this runs the one of the real shape. No memory is
            // freed, since the bytes belong to this storage.
            shape_->~btConvexInternalShape();
            shape_ = nullptr;
        }
    }

private:
    // Room for the largest of the three kinds, because a collider's shape may be rebuilt as
    // another kind. The 16-byte alignment is what Bullet's vector types need.
    static constexpr std::size_t kBytes =
        std::max({sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape)});
    alignas(16) unsigned char bytes_[kBytes];
    btConvexInternalShape* shape_ = nullptr;
};

// Skips the pairs that no rule needs: two colliders of one object, two solids of which
// neither is simulated, bodies that a joint keeps apart. Every other pair is tested, whether
// its objects are static, moved by code, kinematic or dynamic.
class PairFilter final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // The user pointer is the scene object, set in EnsureSlot for collider objects and bodies
        // alike. A trigger and a body on one object therefore never form a pair.
        if (a->getUserPointer() == b->getUserPointer()) {
            return false;
        }
        // One flag on either side is enough: a trigger against a static wall passes, while a
        // kinematic body against that wall has no flag on either side and is dropped here.
        const int flags = a->getUserIndex3() | b->getUserIndex3();
        if ((flags & (kTriggerFlag | kDynamicFlag)) == 0) {
            return false;
        }
        // This is where Bullet keeps apart two bodies whose joint was added with collisions
        // disabled, see AddConstraint.
        return a->checkCollideWith(b) && b->checkCollideWith(a);
    }
};

// Where a collider's shape is at present: nowhere, in a static object of its own, or in the shape
// of its object's body. Triggers stand alone even on an object with a body.
enum class Place { None, Alone, InBody };

// The fields of a collider that the carry-in reads; compared bit for bit.
struct CarriedFields {
    Collider::ShapeFields shape;
    Vec3 center{0.0f};
    float friction = 0.0f;
    float bounciness = 0.0f;

    static CarriedFields Of(const Collider& collider) {
        return {collider.Fields(), collider.center, collider.friction, collider.bounciness};
    }
    // Bitwise equality errs towards "changed": 0.0 and -0.0 differ and cost one needless carry-in,
    // while a NaN equals itself and does not force the work at each step.
    bool operator==(const CarriedFields& other) const {
        return std::memcmp(this, &other, sizeof(CarriedFields)) == 0;
    }
};
// Padding bytes have no defined value and would make equal fields compare as different, so a field
// added here must leave no gaps and needs the size updated.
static_assert(sizeof(CarriedFields) == 44, "compared bit for bit: no padding");

// What the world keeps for one collider. Slots live behind unique_ptr so that their addresses hold
// still while the vector grows; Bullet keeps raw pointers to the object and the shape inside.
struct ColliderSlot {
    explicit ColliderSlot(Collider* owner) : collider(owner) {}

    Collider* collider;
    // It also carries the friction and bounciness of a collider held in a body; PrepareMotion
    // reads them from here.
    btCollisionObject object;  // used when the collider stands alone
    ShapeStorage shape;
    // The clamped size the shape was last built with.
    ScaledShape built;
    btMatrix3x3 turn = btMatrix3x3::getIdentity();   // AxisTurn(built)
    // Holds the scaled centre and the capsule's axis turn; the object's pose times this gives the
    // shape's world pose.
    btTransform local = btTransform::getIdentity();  // collider frame in its object's frame
    // The object's world pose and scale, read at the last carry-in when its chain stamp was
    // `seenStamp`; read afresh once the stamp grows or the collider is placed again.
    btTransform objectPose = btTransform::getIdentity();
    Vec3 objectScale{1.0f};
    std::uint64_t seenStamp = 0;
    bool seen = false;
    CarriedFields carried;  // the fields at the last carry-in that read them
    // The world pose last given to `object`; an equal pose is not sent again.
    btTransform placedAt = btTransform::getIdentity();
    btVector3 paddedMin{1, 1, 1};  // its broadphase box while it stands alone; empty at first
    btVector3 paddedMax{0, 0, 0};
    std::uint32_t token = 0;  // 0: not simulated
    std::int32_t body = -1;   // the body whose shape holds it, when InBody
    Place place = Place::None;
    // Kind, layer and mask as they were when the collider was last placed. PlaceColliders compares
    // them with the component to notice a change.
    bool trigger = false;
    int layer = 0;
    int mask = -1;
    // Asks the next step to place the collider anew.
    bool dirty = true;
};

// What the world keeps for one rigid body. The mass of 1 and the placeholder shape given to Bullet
// here are provisional; Rebuild sets the real ones before the body enters the world.
struct BodySlot {
    BodySlot(RigidBody& owner, btCollisionShape* placeholder)
        : component(&owner),
          body(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, placeholder)) {
        // Without this flag, adding the body to the world would overwrite its gravity with the
        // world's. PrepareMotion sets gravity per body, following useGravity.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // The body does not fall asleep, so changed forces, gravity or joint targets act without
        // having to wake it.
        body.forceActivationState(DISABLE_DEACTIVATION);
        // Its solids are colliders of its own object: room for all of them now, so that a
        // rebuild in play (a collider switched on) takes no heap.
        solids.reserve(owner.Object().Components().size());
    }

    RigidBody* component;
    btRigidBody body;
    // Used when the body has two or more solids. False leaves out Bullet's tree over the children.
    btCompoundShape compound{false};
    std::vector<std::int32_t> solids;                 // collider slots that make the shape
    btTransform offset = btTransform::getIdentity();  // body frame in the object's frame
    // The body's pose after carry-in and before the simulation; CarryBack compares with it to find
    // what the step moved.
    btTransform beforeStep = btTransform::getIdentity();
    // The object's world pose as physics last knew it. A different pose at the next carry-in means
    // something else moved the object.
    Vec3 lastPosition{0.0f};
    Quat lastRotation = IdentityRotation();
    // Sum of the AddForce calls since the last step.
    Vec3 pendingForce{0.0f};
    // Velocity just before the solver runs, reported in contacts so that handlers see the speed of
    // the impact and not that of the rebound.
    Vec3 stepVelocity{0.0f};
    float appliedMass = 0.0f;
    bool kinematic = false;
    // The component is attached. The body itself enters the world at the next rebuild, which sets
    // `inWorld`, so the two can differ between steps.
    bool live = false;
    bool inWorld = false;
    // The set of solids or the live state may have changed: the body is taken out, rebuilt and
    // added again.
    bool dirty = true;
    // The solids are the same but one has a new size or frame: RefreshKind reshapes the body while
    // it stays in the world.
    bool shapeChanged = false;
};

// What the world keeps for one joint. The constraint may exist while it is out of the world: it
// waits there, with its frames, until its bodies are back.
struct JointSlot {
    explicit JointSlot(Joint& owner) : component(&owner) {}

    Joint* component;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    std::int32_t limb = -1;       // body slots the constraint was made with
    std::int32_t connected = -1;  // -1: the world
    btTransform frameInLimb = btTransform::getIdentity();       // in the limb object's frame
    btTransform frameInConnected = btTransform::getIdentity();  // in the connected object's
    bool live = false;
    bool inWorld = false;
};

struct MovedBody {
    int depth;
    std::int32_t slot;
    bool position;
    bool rotation;
};

// Uses the index released last before growing the vector: after releasing 2 and then 5, the next
// slot gets 5. Indices of other slots do not shift, which links, user indices and samples depend
// on.
template <class Slot>
std::int32_t TakeSlot(std::vector<std::unique_ptr<Slot>>& slots, std::vector<std::int32_t>& free,
                      std::unique_ptr<Slot> made) {
    if (!free.empty()) {
        const std::int32_t index = free.back();
        free.pop_back();
        slots[index] = std::move(made);
        return index;
    }
    slots.push_back(std::move(made));
    return static_cast<std::int32_t>(slots.size() - 1);
}

}  // namespace

// ---- the simulation ---------------------------------------------------------------------

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    void Step(float step);
    void Shutdown();

    // slots
    std::int32_t EnsureSlot(Collider& collider);
    std::int32_t EnsureSlot(RigidBody& body);
    std::int32_t EnsureSlot(Joint& joint);
    std::unique_ptr<ColliderSlot> MakeColliderSlot(Collider& collider);
    std::uint32_t NewToken();
    void MarkCollidersDirty(const SceneObject& object);
    std::int32_t LiveBodyOf(const SceneObject& object) const;
    std::int32_t BodyInWorld(const RigidBody* body) const;

    // carry in
    void PlaceColliders();
    void Place(ColliderSlot& slot);
    void LeavePlace(ColliderSlot& slot);
    void AddAlone(ColliderSlot& slot);
    bool ResizeShape(ColliderSlot& slot, Vec3 scale);
    static bool SeeObject(ColliderSlot& slot);
    void RebuildBodies();
    void Rebuild(BodySlot& slot, std::int32_t index);
    void CollectSolids(BodySlot& slot, std::int32_t index);
    void ShapeBody(BodySlot& slot);
    void ApplyMass(BodySlot& slot);
    void RemoveBody(BodySlot& slot, std::int32_t index);
    void CarryInColliders();
    void UpdateBroadphaseBox(ColliderSlot& slot);
    void CarryInBodies(float step);
    void CarryInBody(BodySlot& slot, float step);
    bool RefreshKind(BodySlot& slot);
    void CarryInPose(BodySlot& slot, bool offsetMoved);
    void PrepareMotion(BodySlot& slot, float step);
    static void Stop(BodySlot& slot);
    void CarryInJoints();
    void MakeConstraint(JointSlot& slot, std::int32_t limb, std::int32_t connected);
    void AddConstraint(JointSlot& slot);
    void RemoveConstraint(JointSlot& slot);
    void DropConstraintsOf(std::int32_t body, bool destroy);

    // after the step
    void ClearTriggerManifolds();
    void CarryBack();
    void GatherPairs();
    std::int32_t ColliderAt(const btCollisionObject& object, int childIndex) const;
    bool IsDynamic(const ColliderSlot& slot) const;
    Vec3 VelocityOf(const ColliderSlot& slot) const;
    void Deliver();
    bool Valid(std::int32_t slot, std::uint32_t token) const;
    void DeliverSide(const PairEvent& event, bool low);

    PhysicsWorld& owner;
    // The members from here to `dynamics` are in order of need: the dispatcher takes the
    // configuration, and the world takes all four. C++ destroys them in reverse, so the world goes
    // before the parts it points at.
    btDefaultCollisionConfiguration configuration;
    SphereBoxAlgorithm::CreateFunc sphereBox;  // outlives the dispatcher's algorithms
    PairFilter dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    btSphereShape placeholder{0.5f};  // the shape of a body without solid colliders

    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<JointSlot>> joints;
    std::vector<std::int32_t> freeColliders;
    // Slots made ahead for colliders that joined the world but have not been live yet (a patch
    // first shown in play, a reward dropped), and slots released; owned by no collider.
    std::vector<std::unique_ptr<ColliderSlot>> spareColliders;
    // Colliders that joined and have no slot yet, so the number of spares worth having ready.
    std::size_t awaitingSlots = 0;
    std::vector<std::int32_t> freeBodies;
    std::vector<std::int32_t> freeJoints;

    PairTracker tracker;
    std::vector<PairEvent> events;
    std::vector<MovedBody> moved;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    // The next token to give out; 0 is kept for "not simulated".
    std::uint32_t nextToken = 1;
    std::size_t lastEventCount = 0;
};

PhysicsWorld::Impl::Impl(PhysicsWorld& world) : owner(world) {
    // A contact begins within a fixed 2 cm, whatever the size of the shapes.
    dispatcher.setDispatcherFlags(0);
    // Bullet looks up algorithms by the ordered pair of shape types, so sphere against box and box
    // against sphere are both registered.
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &sphereBox);
    dynamics.setGravity(ToBullet(gravity));
    // Bodies refresh their own bounds; colliders standing alone are refreshed when they move.
    dynamics.setForceUpdateAllAabbs(false);
    tracker.Reserve(kReservedPairs);
    events.reserve(kReservedPairs);
    moved.reserve(256);
}

PhysicsWorld::Impl::~Impl() {
    Shutdown();
}

// Takes everything out while all slots still exist: joints first as they refer to bodies, then
// bodies as they point at collider shapes, then colliders, whose LeavePlace still looks into
// `bodies`. The links are cleared so that components which outlive the world do not point at it. A
// second call finds empty vectors and does nothing.
void PhysicsWorld::Impl::Shutdown() {
    for (auto& joint : joints) {
        if (joint) {
            RemoveConstraint(*joint);
            joint->constraint.reset();
            joint->component->link_.Clear();
        }
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i]) {
            RemoveBody(*bodies[i], static_cast<std::int32_t>(i));
            bodies[i]->component->link_.Clear();
        }
    }
    for (auto& collider : colliders) {
        if (collider) {
            LeavePlace(*collider);
            collider->collider->link_.Clear();
        }
    }
    joints.clear();
    bodies.clear();
    colliders.clear();
}

// ---- slots ------------------------------------------------------------------------------

std::int32_t PhysicsWorld::Impl::EnsureSlot(Collider& collider) {
    // Calling this again is harmless: a linked collider keeps its slot, and with it its token and
    // place.
    if (collider.link_.Linked()) {
        return collider.link_.slot;
    }
    const std::int32_t index = TakeSlot(colliders, freeColliders, MakeColliderSlot(collider));
    btCollisionObject& object = colliders[index]->object;
    // The way back from a Bullet object: ColliderAt reads the two indices, and the pair filter
    // compares the pointers.
    object.setUserIndex(index);
    object.setUserIndex2(kColliderOwner);
    object.setUserPointer(&collider.Object());
    collider.link_.world = &owner;
    collider.link_.slot = index;
    return index;
}

// A spare slot is made afresh in place, so that it starts exactly as a new one would.
std::unique_ptr<ColliderSlot> PhysicsWorld::Impl::MakeColliderSlot(Collider& collider) {
    // Stops at 0 instead of wrapping, since a collider can get here without being counted, for
    // instance after OnSceneUnloaded reset the count.
    awaitingSlots -= std::min<std::size_t>(awaitingSlots, 1);
    if (spareColliders.empty()) {
        return std::make_unique<ColliderSlot>(&collider);
    }
    std::unique_ptr<ColliderSlot> slot = std::move(spareColliders.back());
    spareColliders.pop_back();
    // The memory block stays with the unique_ptr; only its content is ended and begun again, which
    // drops the old token, pose and Bullet state without a heap call.
    std::destroy_at(slot.get());
    std::construct_at(slot.get(), &collider);
    return slot;
}

std::int32_t PhysicsWorld::Impl::EnsureSlot(RigidBody& body) {
    if (body.link_.Linked()) {
        return body.link_.slot;
    }
    // A body starts on the shared placeholder shape, so Bullet has a shape to work with before any
    // solid is known.
    const std::int32_t index =
        TakeSlot(bodies, freeBodies, std::make_unique<BodySlot>(body, &placeholder));
    btRigidBody& rigid = bodies[index]->body;
    rigid.setUserIndex(index);
    rigid.setUserIndex2(kBodyOwner);
    rigid.setUserPointer(&body.Object());
    body.link_.world = &owner;
    body.link_.slot = index;
    return index;
}

std::int32_t PhysicsWorld::Impl::EnsureSlot(Joint& joint) {
    if (joint.link_.Linked()) {
        return joint.link_.slot;
    }
    const std::int32_t index = TakeSlot(joints, freeJoints, std::make_unique<JointSlot>(joint));
    joint.link_.world = &owner;
    joint.link_.slot = index;
    return index;
}

std::uint32_t PhysicsWorld::Impl::NewToken() {
    // After 4294967295 is given out the counter wraps to 0. That value is skipped, so numbering
    // goes on from 1.
    if (nextToken == 0) {
        nextToken = 1;
    }
    return nextToken++;
}

void PhysicsWorld::Impl::MarkCollidersDirty(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        const auto* collider = dynamic_cast<const Collider*>(component.get());
        // The world check comes before the slot is used: an untied collider has slot -1, and one
        // tied elsewhere has an index that means nothing here.
        if (collider != nullptr && collider->link_.world == &owner) {
            colliders[collider->link_.slot]->dirty = true;
        }
    }
}

// Asks for `live` and not `inWorld`: colliders are placed before bodies are rebuilt, so a newly
// attached body has to count although Bullet does not hold it yet.
std::int32_t PhysicsWorld::Impl::LiveBodyOf(const SceneObject& object) const {
    const RigidBody* body = object.GetComponent<RigidBody>();
    if (body == nullptr || body->link_.world != &owner || !bodies[body->link_.slot]->live) {
        return -1;
    }
    return body->link_.slot;
}

// Stricter than LiveBodyOf, because a constraint may join only bodies that Bullet simulates at
// present.
std::int32_t PhysicsWorld::Impl::BodyInWorld(const RigidBody* body) const {
    if (body == nullptr || body->link_.world != &owner || !bodies[body->link_.slot]->inWorld) {
        return -1;
    }
    return body->link_.slot;
}

// ---- carry in ---------------------------------------------------------------------------

void PhysicsWorld::Impl::Step(float step) {
    // Each stage feeds the next: placing marks bodies dirty, rebuilding picks up their solids,
    // collider carry-in sets the surfaces and reshape marks that body carry-in reads, and joints
    // need the final body offsets.
    PlaceColliders();
    RebuildBodies();
    CarryInColliders();
    CarryInBodies(step);
    CarryInJoints();
    ClearTriggerManifolds();
    // With 0 substeps Bullet advances by exactly `step`, once, with no time saved up and no
    // interpolation.
    dynamics.stepSimulation(step, 0);
    // Poses go back to the scene before events are delivered, so handlers see the objects where
    // the step left them.
    CarryBack();
    GatherPairs();
    // Finish appends, so the events of the step before must go first.
    events.clear();
    tracker.Finish(events);
    lastEventCount = events.size();
    Deliver();
}

void PhysicsWorld::Impl::PlaceColliders() {
    for (auto& slot : colliders) {
        if (!slot) {
            continue;
        }
        const Collider& collider = *slot->collider;
        // A changed kind or layer restarts the collider's contacts, as a switch off and on does.
        if (slot->place != Place::None &&
            (collider.isTrigger != slot->trigger || collider.layer != slot->layer ||
             collider.layerMask != slot->mask)) {
            // With a new token the same overlap counts as a new pair and enters again. Events
            // about the old token are turned down by Valid.
            slot->token = NewToken();
            slot->dirty = true;
        }
        if (slot->dirty) {
            Place(*slot);
        }
    }
}

// Leaves the old place first, so that a body that held the shape is marked for a rebuild, then
// picks the new one. A collider without a token stays out. The shape is built before either
// branch, since both use it.
void PhysicsWorld::Impl::Place(ColliderSlot& slot) {
    slot.dirty = false;
    LeavePlace(slot);
    if (slot.token == 0) {
        return;
    }
    const Collider& collider = *slot.collider;
    slot.trigger = collider.isTrigger;
    slot.layer = collider.layer;
    slot.mask = collider.layerMask;
    // Makes CarryInColliders treat the collider as changed later in this step, so its surface is
    // set and its pose is read afresh.
    slot.seen = false;
    ResizeShape(slot, WorldScale(collider.Object()));
    const std::int32_t body = slot.trigger ? -1 : LiveBodyOf(collider.Object());
    if (body >= 0) {
        slot.place = Place::InBody;
        slot.body = body;
        // RebuildBodies runs next and collects this collider among the body's solids.
        bodies[body]->dirty = true;
        return;
    }
    AddAlone(slot);
}

void PhysicsWorld::Impl::AddAlone(ColliderSlot& slot) {
    btCollisionObject& object = slot.object;
    const Collider& collider = *slot.collider;
    object.setCollisionShape(slot.shape.Get());
    // Triggers get contact points but no response, so things pass through them while GatherPairs
    // still finds the overlap.
    object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (slot.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    object.setUserIndex3(slot.trigger ? kTriggerFlag : 0);
    // Never simulated; the filter, not the activation state, decides which pairs are tested.
    object.forceActivationState(ISLAND_SLEEPING);
    slot.placedAt = PoseOf(collider.Object()) * slot.local;
    object.setWorldTransform(slot.placedAt);
    dynamics.addCollisionObject(&object, LayerBit(slot.layer), slot.mask);
    // Bullet has just entered the object with its own tight bounds. The inverted box contains
    // nothing, so the first move after this makes a padded one.
    slot.paddedMin = btVector3(1, 1, 1);
    slot.paddedMax = btVector3(0, 0, 0);
    slot.place = Place::Alone;
}

// A collider standing alone leaves Bullet at once. One inside a body only marks that body dirty:
// until the rebuild, the body's shape still points at this slot's shape, so the slot must stay
// alive.
void PhysicsWorld::Impl::LeavePlace(ColliderSlot& slot) {
    if (slot.place == Place::Alone) {
        dynamics.removeCollisionObject(&slot.object);
    } else if (slot.place == Place::InBody && bodies[slot.body]) {
        bodies[slot.body]->dirty = true;
    }
    slot.place = Place::None;
    slot.body = -1;
}

// Brings shape and frame up to date for the given scale and returns whether either changed. Both
// are compared first because callers pay for a change with new bounds or a reshaped body.
bool PhysicsWorld::Impl::ResizeShape(ColliderSlot& slot, Vec3 scale) {
    const ScaledShape shape = Clamped(slot.collider->Scaled(scale));
    bool changed = false;
    if (slot.shape.Get() == nullptr || !SameShape(shape, slot.built)) {
        slot.shape.Build(shape);
        slot.built = shape;
        slot.turn = btMatrix3x3(AxisTurn(shape));
        changed = true;
    }
    // The frame has no scale of its own, so the scale is multiplied into the centre: centre (0, 1,
    // 0) at scale 2 lies at (0, 2, 0).
    const btTransform local(slot.turn, ToBullet(slot.collider->center * scale));
    if (!(local == slot.local)) {
        slot.local = local;
        changed = true;
    }
    return changed;
}

void PhysicsWorld::Impl::RebuildBodies() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i] && bodies[i]->dirty) {
            Rebuild(*bodies[i], static_cast<std::int32_t>(i));
        }
    }
}

// Takes the body out, then puts it back with the solids it has now; a body that is no longer live
// stays out. Shape, mass and pose must be set in this order, since inertia comes from the shape
// and the pose uses the offset that ShapeBody chose.
void PhysicsWorld::Impl::Rebuild(BodySlot& slot, std::int32_t index) {
    slot.dirty = false;
    RemoveBody(slot, index);
    if (!slot.live) {
        return;
    }
    CollectSolids(slot, index);
    ShapeBody(slot);
    ApplyMass(slot);
    // A body has one group and mask for Bullet, so it gets the union over its solids: layers 1 and
    // 3 give group 2 | 8 = 10. GatherPairs checks layers again per collider. Without solids both
    // stay 0, so the placeholder shape meets nothing.
    int group = 0;
    int mask = 0;
    for (const std::int32_t solid : slot.solids) {
        group |= LayerBit(colliders[solid]->layer);
        mask |= colliders[solid]->mask;
    }
    const SceneObject& object = slot.component->Object();
    const btTransform pose = PoseOf(object) * slot.offset;
    slot.body.setWorldTransform(pose);
    slot.body.setInterpolationWorldTransform(pose);
    dynamics.addRigidBody(&slot.body, group, mask);
    slot.inWorld = true;
    // Records the pose just used, so that CarryInPose does not take it for a move made from
    // outside.
    slot.lastPosition = WorldPosition(object);
    slot.lastRotation = WorldRotation(object);
}

// Keeps the order of the object's components. That order becomes the child order of the compound
// shape, and its first entry gives the body's surface.
void PhysicsWorld::Impl::CollectSolids(BodySlot& slot, std::int32_t index) {
    slot.solids.clear();
    for (const auto& component : slot.component->Object().Components()) {
        const auto* collider = dynamic_cast<const Collider*>(component.get());
        if (collider == nullptr || collider->link_.world != &owner) {
            continue;
        }
        const ColliderSlot& member = *colliders[collider->link_.slot];
        if (member.place == Place::InBody && member.body == index) {
            slot.solids.push_back(collider->link_.slot);
        }
    }
}

// Chooses among three shapes: the placeholder for no solids, the collider's own shape for one, and
// a compound for more. With one solid the body's frame is the collider's frame, recorded in
// `offset`; otherwise it is the object's frame.
void PhysicsWorld::Impl::ShapeBody(BodySlot& slot) {
    slot.shapeChanged = false;
    if (slot.solids.empty()) {
        slot.offset = btTransform::getIdentity();
        slot.body.setCollisionShape(&placeholder);
        return;
    }
    if (slot.solids.size() == 1) {
        const ColliderSlot& only = *colliders[slot.solids.front()];
        slot.offset = only.local;
        slot.body.setCollisionShape(only.shape.Get());
        return;
    }
    // Removing from the end empties the list without moving the children that remain.
    while (slot.compound.getNumChildShapes() > 0) {
        slot.compound.removeChildShapeByIndex(slot.compound.getNumChildShapes() - 1);
    }
    for (const std::int32_t solid : slot.solids) {
        // Child i must be solids[i], since ColliderAt turns Bullet's child index back into a
        // collider through that list.
        slot.compound.addChildShape(colliders[solid]->local, colliders[solid]->shape.Get());
    }
    slot.offset = btTransform::getIdentity();
    slot.body.setCollisionShape(&slot.compound);
}

// Sets mass, inertia and kind for the shape the body has now, so it must follow ShapeBody. The
// clamped mass is kept for RefreshKind to compare with.
void PhysicsWorld::Impl::ApplyMass(BodySlot& slot) {
    const RigidBody& component = *slot.component;
    btRigidBody& body = slot.body;
    slot.kinematic = component.isKinematic_;
    slot.appliedMass = std::max(component.mass, kMinMass);
    // setMassProps marks a massless body static; a kinematic body must stay in the world's
    // list of moving bodies, so the static flag is taken off again.
    const int motionFlags =
        btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
    if (slot.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~motionFlags) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        Stop(slot);
        // Without the dynamic flag, a kinematic body is paired only with triggers and dynamic
        // bodies.
        body.setUserIndex3(0);
    } else {
        btVector3 inertia(0, 0, 0);
        // Inertia follows the current shape. With the placeholder of radius 0.5 and mass 1 it is
        // 0.4 * 1 * 0.25 = 0.1 about each axis.
        body.getCollisionShape()->calculateLocalInertia(slot.appliedMass, inertia);
        body.setMassProps(slot.appliedMass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~motionFlags);
        body.setUserIndex3(kDynamicFlag);
    }
    body.updateInertiaTensor();
    body.forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::RemoveBody(BodySlot& slot, std::int32_t index) {
    if (!slot.inWorld) {
        return;
    }
    // The constraints leave before their body does but are not destroyed, so CarryInJoints can add
    // them again with the frames they had.
    DropConstraintsOf(index, false);
    dynamics.removeRigidBody(&slot.body);
    slot.inWorld = false;
}

// Also drops the forces gathered so far, so none of them acts when the body later becomes dynamic
// or live again.
void PhysicsWorld::Impl::Stop(BodySlot& slot) {
    slot.pendingForce = Vec3{0.0f};
    slot.body.setLinearVelocity(btVector3(0, 0, 0));
    slot.body.setAngularVelocity(btVector3(0, 0, 0));
}

// Most colliders stand still (the fence, the castle, what lies on the ground): their world pose
// and scale, which cost a walk up the tree, are read again only when a pose stamp has grown.
// True when they were read again.
bool PhysicsWorld::Impl::SeeObject(ColliderSlot& slot) {
    const SceneObject& object = slot.collider->Object();
    const std::uint64_t stamp = ChainStamp(object);
    // `seen` is separate from the stamp so that a freshly placed collider is read whatever its
    // stamp.
    if (slot.seen && stamp == slot.seenStamp) {
        return false;
    }
    slot.objectPose = PoseOf(object);
    slot.objectScale = WorldScale(object);
    slot.seenStamp = stamp;
    slot.seen = true;
    return true;
}

// A collider whose object has not moved and whose fields are the bits they were has nothing to
// carry in: its shape, frame, surface and pose would all come out as they are.
void PhysicsWorld::Impl::CarryInColliders() {
    for (auto& slot : colliders) {
        if (!slot || slot->place == Place::None) {
            continue;
        }
        // Copied before SeeObject overwrites it, so the old scale can be compared with the new one
        // below.
        const Vec3 scale = slot->objectScale;
        const bool seenAgain = SeeObject(*slot);
        const CarriedFields fields = CarriedFields::Of(*slot->collider);
        const bool sameFields = fields == slot->carried;
        if (!seenAgain && sameFields) {
            continue;
        }
        slot->carried = fields;
        // A collider moved by code keeps its shape and frame while its scale and fields do.
        const bool resized =
            !(sameFields && std::memcmp(&scale, &slot->objectScale, sizeof(Vec3)) == 0) &&
            ResizeShape(*slot, slot->objectScale);
        // Set for colliders inside a body too: the body takes its surface from its first solid, in
        // PrepareMotion.
        slot->object.setFriction(slot->collider->friction);
        slot->object.setRestitution(slot->collider->bounciness);
        if (slot->place == Place::InBody) {
            // Only noted here; RefreshKind reshapes the body once, however many of its solids
            // changed.
            bodies[slot->body]->shapeChanged |= resized;
            continue;
        }
        const btTransform pose = slot->objectPose * slot->local;
        // A resized shape needs new bounds even where its pose is the same.
        if (resized || !(pose == slot->placedAt)) {
            slot->placedAt = pose;
            slot->object.setWorldTransform(pose);
            UpdateBroadphaseBox(*slot);
        }
    }
}

// Keeps the padded box while the shape fits in it. A sphere of radius 0.5 at x = 0 gets -0.75 to
// 0.75; at x = 0.2 it spans -0.3 to 0.7 and the box stays, at x = 0.3 it reaches 0.8 and the box
// becomes -0.45 to 1.05. Padding adds candidates but no contacts, since those are computed from
// the real shape.
void PhysicsWorld::Impl::UpdateBroadphaseBox(ColliderSlot& slot) {
    btVector3 min;
    btVector3 max;
    slot.shape.Get()->getAabb(slot.placedAt, min, max);
    const btVector3& padMin = slot.paddedMin;
    const btVector3& padMax = slot.paddedMax;
    if (!(padMin.x() <= min.x() && padMin.y() <= min.y() && padMin.z() <= min.z() &&
          max.x() <= padMax.x() && max.y() <= padMax.y() && max.z() <= padMax.z())) {
        const btVector3 padding(kMovingPadding, kMovingPadding, kMovingPadding);
        slot.paddedMin = min - padding;
        slot.paddedMax = max + padding;
    }
    broadphase.setAabb(slot.object.getBroadphaseHandle(), slot.paddedMin, slot.paddedMax,
                       &dispatcher);
}

void PhysicsWorld::Impl::CarryInBodies(float step) {
    for (auto& slot : bodies) {
        if (slot && slot->inWorld) {
            CarryInBody(*slot, step);
        }
    }
}

void PhysicsWorld::Impl::CarryInBody(BodySlot& slot, float step) {
    // Kind and shape come before the pose, because a new offset changes where the body's frame
    // lies in the world.
    const bool offsetMoved = RefreshKind(slot);
    CarryInPose(slot, offsetMoved);
    PrepareMotion(slot, step);
    // Taken last, so that a teleport made just now is not mistaken for movement by the simulation.
    slot.beforeStep = slot.body.getWorldTransform();
}

bool PhysicsWorld::Impl::RefreshKind(BodySlot& slot) {
    const RigidBody& component = *slot.component;
    // Copied before ShapeBody replaces it. The result tells CarryInPose to place the body again
    // even if its object stood still.
    const btTransform oldOffset = slot.offset;
    const bool reshaped = slot.shapeChanged;
    if (reshaped) {
        ShapeBody(slot);
    }
    const bool kinematicSwitched = component.isKinematic_ != slot.kinematic;
    // A new shape has a new inertia, so the mass is applied again even if its value is the same.
    if (reshaped || kinematicSwitched || std::max(component.mass, kMinMass) != slot.appliedMass) {
        ApplyMass(slot);
    }
    if (kinematicSwitched) {
        // Contacts found while the body was of the other kind are no longer the right ones.
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(slot.body.getBroadphaseHandle(),
                                                                  &dispatcher);
    }
    return !(oldOffset == slot.offset);
}

void PhysicsWorld::Impl::CarryInPose(BodySlot& slot, bool offsetMoved) {
    const SceneObject& object = slot.component->Object();
    const Vec3 position = WorldPosition(object);
    const Quat rotation = WorldRotation(object);
    // Exact equality works here because the stored values were read back from the object itself
    // after the last write.
    if (position == slot.lastPosition && rotation == slot.lastRotation && !offsetMoved) {
        return;
    }
    // Code or a tween moved the object: a teleport that keeps the velocity.
    const btTransform pose = PoseOf(object) * slot.offset;
    // Both transforms are set, so that Bullet does not keep a previous pose that the body was
    // taken away from.
    slot.body.setWorldTransform(pose);
    slot.body.setInterpolationWorldTransform(pose);
    slot.lastPosition = position;
    slot.lastRotation = rotation;
}

void PhysicsWorld::Impl::PrepareMotion(BodySlot& slot, float step) {
    const RigidBody& component = *slot.component;
    btRigidBody& body = slot.body;
    const bool pulled = component.useGravity && !slot.kinematic;
    body.setGravity(pulled ? ToBullet(gravity) : btVector3(0, 0, 0));
    // A factor of 0 stops torques and impulses from turning the body about that world axis.
    const btVector3 turnable(component.freezeRotationX ? 0 : 1, component.freezeRotationY ? 0 : 1,
                             component.freezeRotationZ ? 0 : 1);
    body.setAngularFactor(turnable);
    // A body has a single friction and bounciness for Bullet; they come from its first solid.
    // Without solids the values it had stay.
    if (!slot.solids.empty()) {
        const btCollisionObject& first = colliders[slot.solids.front()]->object;
        body.setFriction(first.getFriction());
        body.setRestitution(first.getRestitution());
    }
    if (slot.kinematic) {
        slot.stepVelocity = Vec3{0.0f};
    } else {
        // Drag first, then the forces: Bullet adds them in its solver, after this.
        const btScalar linear = 1 / (1 + std::max(component.drag, 0.0f) * step);
        const btScalar angular = 1 / (1 + std::max(component.angularDrag, 0.0f) * step);
        body.setLinearVelocity(body.getLinearVelocity() * linear);
        // The factor above blocks new spin; multiplying by it here also removes spin the body
        // already has about a frozen axis.
        body.setAngularVelocity(body.getAngularVelocity() * angular * turnable);
        if (slot.pendingForce != Vec3{0.0f}) {
            body.applyCentralForce(ToBullet(slot.pendingForce));
        }
        slot.stepVelocity = FromBullet(body.getLinearVelocity());
    }
    // Cleared for kinematic bodies too, so a force acts in one step at most.
    slot.pendingForce = Vec3{0.0f};
}

void PhysicsWorld::Impl::CarryInJoints() {
    for (auto& slot : joints) {
        if (!slot) {
            continue;
        }
        const Joint& joint = *slot->component;
        // The limb is the body on the joint's own object; a detached joint counts as having none.
        const std::int32_t limb =
            slot->live ? BodyInWorld(joint.Object().GetComponent<RigidBody>()) : -1;
        const RigidBody* connectedBody = joint.connectedBody.Get();
        const std::int32_t connected = connectedBody != nullptr ? BodyInWorld(connectedBody) : -1;
        // No connected body means the joint ties the limb to the world. A connected body that is
        // not in the world makes the joint wait instead.
        const bool ready = limb >= 0 && (connectedBody == nullptr || connected >= 0);
        // A Bullet constraint is bound to the bodies it was made with, so other bodies need a new
        // one.
        if (slot->constraint && ready && (limb != slot->limb || connected != slot->connected)) {
            RemoveConstraint(*slot);
            slot->constraint.reset();
        }
        if (!ready) {
            // Out of the world but kept: when the same bodies return, the joint goes on with its
            // old frames instead of taking the present pose as its rest pose.
            RemoveConstraint(*slot);
            continue;
        }
        if (!slot->constraint) {
            MakeConstraint(*slot, limb, connected);
        }
        if (!slot->inWorld) {
            AddConstraint(*slot);
        }
        // The target is set anew at each step, so it can change while the joint lives. Limits,
        // spring and damper are read when the constraint is made.
        btMatrix3x3 relative(ToBullet(glm::inverse(joint.TargetRotation())));
        btVector3 angles;
        btGeneric6DofSpring2Constraint::matrixToEulerXYZ(relative, angles);
        for (int axis = 0; axis < 3; ++axis) {
            // Axes 0 to 2 of this constraint are linear and 3 to 5 angular, hence the 3 added.
            slot->constraint->setEquilibriumPoint(3 + axis, angles[axis]);
        }
    }
}

// The pose of the two objects at this moment defines how the joint sits: the anchor's frame is
// taken to the world and from there into the connected object's frame, or left in the world if
// there is none.
void PhysicsWorld::Impl::MakeConstraint(JointSlot& slot, std::int32_t limb,
                                        std::int32_t connected) {
    const Joint& joint = *slot.component;
    const SceneObject& limbObject = joint.Object();
    slot.limb = limb;
    slot.connected = connected;
    slot.frameInLimb =
        btTransform(btQuaternion::getIdentity(), ToBullet(joint.anchor * WorldScale(limbObject)));
    const btTransform frameInWorld = PoseOf(limbObject) * slot.frameInLimb;
    btRigidBody& limbBody = bodies[limb]->body;
    // Goes from the object's frame to the body's by undoing the offset, as the body's own frame
    // may sit at its collider.
    const btTransform limbFrame = bodies[limb]->offset.inverse() * slot.frameInLimb;
    if (connected >= 0) {
        const BodySlot& other = *bodies[connected];
        slot.frameInConnected = PoseOf(other.component->Object()).inverse() * frameInWorld;
        // The connected body is Bullet's first body and the limb its second, so angles are those
        // of the limb relative to what it hangs on. AddConstraint passes the frames in the same
        // order.
        slot.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
            bodies[connected]->body, limbBody, other.offset.inverse() * slot.frameInConnected,
            limbFrame, RO_XYZ);
    } else {
        slot.frameInConnected = frameInWorld;
        slot.constraint =
            std::make_unique<btGeneric6DofSpring2Constraint>(limbBody, limbFrame, RO_XYZ);
    }
    btGeneric6DofSpring2Constraint& constraint = *slot.constraint;
    // Equal lower and upper limits lock an axis; the two anchor points are held together and only
    // turning is left.
    constraint.setLinearLowerLimit(btVector3(0, 0, 0));
    constraint.setLinearUpperLimit(btVector3(0, 0, 0));
    constraint.setAngularLowerLimit(ToBullet(glm::radians(joint.lowAngularLimit)));
    constraint.setAngularUpperLimit(ToBullet(glm::radians(joint.highAngularLimit)));
    for (int axis = 3; axis < 6; ++axis) {
        // A spring of 0 leaves the axis free within its limits.
        constraint.enableSpring(axis, joint.spring > 0.0f);
        constraint.setStiffness(axis, joint.spring);
        constraint.setDamping(axis, joint.damper);
    }
}

void PhysicsWorld::Impl::AddConstraint(JointSlot& slot) {
    // The frames are kept in the objects' own frames, since a body's frame moves with its
    // centre of mass when its colliders change.
    const btTransform limbFrame = bodies[slot.limb]->offset.inverse() * slot.frameInLimb;
    const btTransform connectedFrame =
        slot.connected >= 0 ? bodies[slot.connected]->offset.inverse() * slot.frameInConnected
                            : slot.frameInConnected;
    slot.constraint->setFrames(connectedFrame, limbFrame);
    // The second argument disables collisions between the two linked bodies, so it is the opposite
    // of enableCollision.
    dynamics.addConstraint(slot.constraint.get(), !slot.component->enableCollision);
    slot.inWorld = true;
}

// Does nothing for a constraint that is already out. The constraint object itself lives on in the
// slot.
void PhysicsWorld::Impl::RemoveConstraint(JointSlot& slot) {
    if (slot.inWorld) {
        dynamics.removeConstraint(slot.constraint.get());
        slot.inWorld = false;
    }
}

// `destroy` is for a body about to be deleted, since the constraint holds a reference to it. For a
// rebuild the constraint is only taken out.
void PhysicsWorld::Impl::DropConstraintsOf(std::int32_t body, bool destroy) {
    for (auto& slot : joints) {
        if (slot && slot->constraint && (slot->limb == body || slot->connected == body)) {
            RemoveConstraint(*slot);
            if (destroy) {
                slot->constraint.reset();
            }
        }
    }
}

// ---- after the step ---------------------------------------------------------------------

void PhysicsWorld::Impl::ClearTriggerManifolds() {
    // Trigger overlaps are judged on the points of this step alone, never on points kept from
    // an earlier pose.
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        // The flag may be on either side; solid pairs keep their points, which the solver reuses
        // from step to step.
        if (((manifold->getBody0()->getUserIndex3() | manifold->getBody1()->getUserIndex3()) &
             kTriggerFlag) != 0) {
            manifold->clearManifold();
        }
    }
}

void PhysicsWorld::Impl::CarryBack() {
    moved.clear();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const BodySlot* slot = bodies[i].get();
        // Kinematic bodies are moved by their objects and not the other way round, so there is
        // nothing to write back.
        if (slot == nullptr || !slot->inWorld || slot->kinematic) {
            continue;
        }
        const btTransform& now = slot->body.getWorldTransform();
        const bool position = now.getOrigin() != slot->beforeStep.getOrigin();
        // Bullet re-normalises every rotation it integrates; only a real turn counts.
        const bool rotation = slot->body.getAngularVelocity().length2() > 0 ||
                              !NearlySameBasis(now.getBasis(), slot->beforeStep.getBasis());
        if (position || rotation) {
            moved.push_back(MovedBody{Depth(slot->component->Object()),
                                      static_cast<std::int32_t>(i), position, rotation});
        }
    }
    // Parents first: writing a parent moves its children, which are written after it.
    std::sort(moved.begin(), moved.end(), [](const MovedBody& a, const MovedBody& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.slot < b.slot;
    });
    for (const MovedBody& entry : moved) {
        BodySlot& slot = *bodies[entry.slot];
        SceneObject& object = slot.component->Object();
        // Undoes the offset that was multiplied in at carry-in, to get from the body's pose to the
        // object's.
        const btTransform pose = slot.body.getWorldTransform() * slot.offset.inverse();
        if (entry.rotation) {
            object.SetRotation(FromBullet(pose.getRotation()));
        }
        // When the collider's centre is off the object's origin, a pure turn about that centre
        // swings the origin round it, so the position has to be written as well.
        if (entry.position || (entry.rotation && slot.offset.getOrigin() != btVector3(0, 0, 0))) {
            object.SetPosition(FromBullet(pose.getOrigin()));
        }
    }
    // A second pass, since writing a parent changes the world pose of children. The poses are read
    // back rather than taken from Bullet, so rounding in the conversion does not look like a move
    // at the next step. A body that only followed its parent is not in the list and is carried in
    // as a teleport.
    for (const MovedBody& entry : moved) {
        BodySlot& slot = *bodies[entry.slot];
        slot.lastPosition = WorldPosition(slot.component->Object());
        slot.lastRotation = WorldRotation(slot.component->Object());
    }
}

// Finds the collider slot behind one side of a contact. A body with one solid has no compound, so
// the child index is ignored there. A body without solids gives -1, which GatherPairs skips.
std::int32_t PhysicsWorld::Impl::ColliderAt(const btCollisionObject& object, int childIndex) const {
    const std::int32_t index = object.getUserIndex();
    if (object.getUserIndex2() == kColliderOwner) {
        return index;
    }
    const BodySlot& slot = *bodies[index];
    if (slot.solids.size() == 1) {
        return slot.solids.front();
    }
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < slot.solids.size()) {
        return slot.solids[childIndex];
    }
    return -1;
}

bool PhysicsWorld::Impl::IsDynamic(const ColliderSlot& slot) const {
    return slot.place == Place::InBody && !bodies[slot.body]->kinematic;
}

// Colliders outside a body count as still, even if code moves them; kinematic bodies report zero
// as well, set in PrepareMotion.
Vec3 PhysicsWorld::Impl::VelocityOf(const ColliderSlot& slot) const {
    return slot.place == Place::InBody ? bodies[slot.body]->stepVelocity : Vec3{0.0f};
}

void PhysicsWorld::Impl::GatherPairs() {
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            const std::int32_t first = ColliderAt(*manifold.getBody0(), point.m_index0);
            const std::int32_t second = ColliderAt(*manifold.getBody1(), point.m_index1);
            if (first < 0 || second < 0 || first == second) {
                continue;
            }
            const ColliderSlot& a = *colliders[first];
            const ColliderSlot& b = *colliders[second];
            const bool trigger = a.trigger || b.trigger;
            // Bullet also keeps points that are close but not touching. A trigger pair needs a
            // real overlap (distance below 0), while solids count from such a near point on.
            // Solids need a dynamic side, and layers are checked per collider because a body's
            // group and mask are unions.
            if (a.token == 0 || b.token == 0 || (trigger && point.getDistance() >= 0) ||
                (!trigger && !IsDynamic(a) && !IsDynamic(b)) ||
                !LayersMeet(a.layer, a.mask, b.layer, b.mask)) {
                continue;
            }
            // Bullet's normal points from the second object to the first.
            const bool firstIsLow = a.token < b.token;
            const Vec3 normal = FromBullet(point.m_normalWorldOnB);
            PairSample sample;
            // Ordering by token gives a pair the same key whichever way round Bullet lists it.
            // With tokens 7 (first) and 4 (second), low is 4 and the normal is negated, so it
            // still points from high to low.
            sample.lowToken = firstIsLow ? a.token : b.token;
            sample.highToken = firstIsLow ? b.token : a.token;
            sample.lowSlot = firstIsLow ? first : second;
            sample.highSlot = firstIsLow ? second : first;
            sample.trigger = trigger;
            sample.distance = point.getDistance();
            sample.point = FromBullet((point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f);
            sample.normal = firstIsLow ? normal : -normal;
            tracker.Add(sample);
        }
    }
}

// The token check turns down a slot that was reused, and a collider switched off, or off and on
// again, since the event was found. A leave thus reaches handlers only while both colliders still
// hold the tokens of the pair.
bool PhysicsWorld::Impl::Valid(std::int32_t slot, std::uint32_t token) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= colliders.size() || !colliders[slot]) {
        return false;
    }
    const ColliderSlot& collider = *colliders[slot];
    return collider.token == token && collider.collider->IsEnabled() &&
           collider.collider->Object().IsLive();
}

void PhysicsWorld::Impl::Deliver() {
    for (std::size_t i = 0; i < events.size(); ++i) {
        // A copy, so what the handlers are given does not depend on the vector's storage.
        const PairEvent event = events[i];
        DeliverSide(event, true);
        DeliverSide(event, false);
    }
}

void PhysicsWorld::Impl::DeliverSide(const PairEvent& event, bool low) {
    const PairSample& pair = event.pair;
    const std::int32_t self = low ? pair.lowSlot : pair.highSlot;
    const std::int32_t other = low ? pair.highSlot : pair.lowSlot;
    const std::uint32_t selfToken = low ? pair.lowToken : pair.highToken;
    const std::uint32_t otherToken = low ? pair.highToken : pair.lowToken;
    if (!Valid(self, selfToken) || !Valid(other, otherToken)) {
        return;
    }
    SceneObject& object = colliders[self]->collider->Object();
    // Indices, not iterators: a handler may add components or colliders.
    for (std::size_t k = 0; k < object.Components().size(); ++k) {
        // Checked again before each component, since the handler called before it may have
        // switched off or removed either collider.
        if (!Valid(self, selfToken) || !Valid(other, otherToken)) {
            return;
        }
        Component& component = *object.Components()[k];
        if (!component.IsBehaviour()) {
            continue;
        }
        auto& behaviour = static_cast<Behaviour&>(component);
        Collider& otherCollider = *colliders[other]->collider;
        switch (event.kind) {
            case PairEvent::Kind::TriggerEnter:
                behaviour.OnTriggerEnter(otherCollider);
                break;
            case PairEvent::Kind::TriggerLeave:
                behaviour.OnTriggerLeave(otherCollider);
                break;
            case PairEvent::Kind::ContactBegin: {
                Contact contact;
                contact.other = &otherCollider;
                contact.point = pair.point;
                // The stored normal points towards the low collider; it is turned for the high
                // one, so each receiver gets a normal pointing from the other collider to itself.
                contact.normal = low ? pair.normal : -pair.normal;
                contact.relativeVelocity =
                    VelocityOf(*colliders[self]) - VelocityOf(*colliders[other]);
                behaviour.OnContactBegin(contact);
                break;
            }
        }
    }
}

// ---- PhysicsWorld -----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    // Must come before Impl is made, so that Bullet is configured before its first objects exist.
    ConfigureBulletOnce();
    impl_ = std::make_unique<Impl>(*this);
}

// Defined here because destroying the unique_ptr needs the complete Impl, whose destructor shuts
// the simulation down.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const World& world) {
    return world.FindSystem<PhysicsWorld>();
}

Vec3 PhysicsWorld::Gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    // A NaN or infinite gravity is ignored and the old one stays. A new value takes effect at the
    // next step, when PrepareMotion hands it to the bodies.
    if (IsFinite(gravity)) {
        impl_->gravity = gravity;
    }
}

// Counts by walking all slots. Candidates are broadphase pairs, whose boxes overlap; pairs are
// those found touching at the last finished step.
PhysicsWorld::Stats PhysicsWorld::GetStats() const {
    Stats stats;
    for (const auto& slot : impl_->colliders) {
        stats.colliders += slot && slot->place != Place::None ? 1 : 0;
    }
    for (const auto& slot : impl_->bodies) {
        stats.bodies += slot && slot->inWorld ? 1 : 0;
    }
    for (const auto& slot : impl_->joints) {
        stats.joints += slot && slot->inWorld ? 1 : 0;
    }
    stats.candidates = static_cast<std::size_t>(
        impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
    stats.pairs = impl_->tracker.PairCount();
    stats.events = impl_->lastEventCount;
    return stats;
}

std::uint64_t PhysicsWorld::BulletHeapBlocks() {
    return bullet_heap::BlocksTaken();
}

void PhysicsWorld::OnPhysicsStep(World& world, float step) {
    (void)world;
    impl_->Step(step);
}

void PhysicsWorld::OnSceneUnloaded(World& world) {
    (void)world;
    // Pairs of the old scene are dropped silently, so they cause no leave events in the next one.
    impl_->tracker.Clear();
    // Colliders of the scene that were never live are gone; the spares made for them stay.
    impl_->awaitingSlots = 0;
}

// ---- colliders --------------------------------------------------------------------------

void PhysicsWorld::Joined(Collider& collider) {
    if (collider.link_.Linked()) {
        return;
    }
    ++impl_->awaitingSlots;
    // Makes a spare only when there are fewer than colliders waiting: with 3 spares the third
    // joining collider makes none and the fourth makes one. Released slots count as spares too.
    if (impl_->spareColliders.size() < impl_->awaitingSlots) {
        impl_->spareColliders.push_back(std::make_unique<ColliderSlot>(nullptr));
    }
}

void PhysicsWorld::Attach(Collider& collider) {
    ColliderSlot& slot = *impl_->colliders[impl_->EnsureSlot(collider)];
    // A collider that already has a token keeps it, so attaching it again does not restart its
    // contacts.
    if (collider.IsEnabled() && slot.token == 0) {
        slot.token = impl_->NewToken();
    }
    slot.dirty = true;
}

// The slot stays tied to the collider. Clearing the token makes Valid turn down events still
// waiting at once, while Bullet lets go of the collider at the next step.
void PhysicsWorld::Detach(Collider& collider) {
    ColliderSlot& slot = *impl_->colliders[collider.link_.slot];
    slot.token = 0;
    slot.dirty = true;
}

// Unlike Detach this takes effect immediately, because the collider may be gone before the next
// step.
void PhysicsWorld::Release(Collider& collider) {
    const std::int32_t index = collider.link_.slot;
    ColliderSlot& slot = *impl_->colliders[index];
    if (slot.place == Place::InBody) {
        // The body's shape points at this collider's shape; take the body out until rebuilt.
        impl_->RemoveBody(*impl_->bodies[slot.body], slot.body);
    }
    // Marks the body dirty, so the next step rebuilds it without this collider, whose link is
    // cleared below.
    impl_->LeavePlace(slot);
    collider.link_.Clear();
    // The slot moves to the spares and leaves a null entry at its index, which the loops over
    // `colliders` skip until the index is taken again.
    impl_->spareColliders.push_back(std::move(impl_->colliders[index]));
    impl_->freeColliders.push_back(index);
}

void PhysicsWorld::Switched(Collider& collider) {
    // May be the first call for a collider, so the slot is made if needed.
    ColliderSlot& slot = *impl_->colliders[impl_->EnsureSlot(collider)];
    const bool on = collider.IsEnabled() && collider.Object().IsLive();
    if (!on) {
        slot.token = 0;
    } else if (slot.token == 0) {
        slot.token = impl_->NewToken();
    }
    slot.dirty = true;
}

// ---- bodies -----------------------------------------------------------------------------

void PhysicsWorld::Attach(RigidBody& body) {
    BodySlot& slot = *impl_->bodies[impl_->EnsureSlot(body)];
    slot.live = true;
    slot.dirty = true;
    // Solids that stood alone as static objects must now move into the body, which the next
    // PlaceColliders does.
    impl_->MarkCollidersDirty(body.Object());
}

void PhysicsWorld::Detach(RigidBody& body) {
    BodySlot& slot = *impl_->bodies[body.link_.slot];
    slot.live = false;
    slot.dirty = true;
    // The body keeps no velocity or force for a later attach.
    Impl::Stop(slot);
    impl_->MarkCollidersDirty(body.Object());
}

void PhysicsWorld::Release(RigidBody& body) {
    const std::int32_t index = body.link_.slot;
    // Before the slot is deleted, as the constraints refer to its Bullet body. A joint that loses
    // its constraint here gets a new one once its bodies are in the world again.
    impl_->DropConstraintsOf(index, true);
    impl_->RemoveBody(*impl_->bodies[index], index);
    for (auto& slot : impl_->colliders) {
        if (slot && slot->place == Place::InBody && slot->body == index) {
            // Set directly instead of through LeavePlace, which would mark a body that is about to
            // vanish. The next step places these colliders again.
            slot->place = Place::None;
            slot->body = -1;
            slot->dirty = true;
        }
    }
    body.link_.Clear();
    impl_->bodies[index].reset();
    impl_->freeBodies.push_back(index);
}

// Stops the motion at once; the change of mass and flags follows in RefreshKind at the next step.
void PhysicsWorld::KinematicSwitched(RigidBody& body) {
    if (body.IsKinematic()) {
        Impl::Stop(*impl_->bodies[body.link_.slot]);
    }
}

Vec3 PhysicsWorld::Velocity(const RigidBody& body) const {
    const BodySlot& slot = *impl_->bodies[body.link_.slot];
    // Asks the component and not the slot, whose copy of the kinematic state is brought up to date
    // at the next step.
    if (!slot.live || body.IsKinematic()) {
        return Vec3{0.0f};
    }
    return FromBullet(slot.body.getLinearVelocity());
}

void PhysicsWorld::SetVelocity(RigidBody& body, Vec3 velocity) {
    BodySlot& slot = *impl_->bodies[body.link_.slot];
    // Ignored without notice for a detached or kinematic body.
    if (slot.live && !body.IsKinematic()) {
        slot.body.setLinearVelocity(ToBullet(velocity));
    }
}

void PhysicsWorld::AddForce(RigidBody& body, Vec3 force) {
    BodySlot& slot = *impl_->bodies[body.link_.slot];
    if (slot.live && !body.IsKinematic()) {
        // Calls add up and act together over the next step: 10 on a mass of 2 at a step of 0.02
        // changes the velocity by 10 / 2 * 0.02 = 0.1.
        slot.pendingForce += force;
    }
}

// ---- joints -----------------------------------------------------------------------------

void PhysicsWorld::Attach(Joint& joint) {
    // Only marks the joint; CarryInJoints makes the constraint once the bodies it needs are in the
    // world.
    impl_->joints[impl_->EnsureSlot(joint)]->live = true;
}

void PhysicsWorld::Detach(Joint& joint) {
    // The next step takes the constraint out but keeps it for a later attach.
    impl_->joints[joint.link_.slot]->live = false;
}

void PhysicsWorld::Release(Joint& joint) {
    const std::int32_t index = joint.link_.slot;
    JointSlot& slot = *impl_->joints[index];
    // Must precede the reset below, since the dynamics world holds a plain pointer to the
    // constraint.
    impl_->RemoveConstraint(slot);
    joint.link_.Clear();
    impl_->joints[index].reset();
    impl_->freeJoints.push_back(index);
}

}  // namespace kd
