#pragma once
// Colliders: the shapes by which scene objects meet. A collider on an object with a RigidBody
// moves with that body; any other collider sits where its object's transform puts it and moves
// when code or a tween moves the object. The physics world (PhysicsWorld.h) simulates the
// colliders of live objects only; docs/PHYSICS.md tells the rules of contacts and events.
//
// An object may carry several colliders; "the first collider" of an object is
// object.GetComponent<Collider>().

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsLink.h"

namespace kd {

/// A collider's shape in world units, after the object's world scale.
struct ScaledShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 halfExtents{0.5f};   ///< box: half its size along the object's own axes
    float radius = 0.5f;      ///< sphere and capsule
    float halfHeight = 0.0f;  ///< capsule: half the straight part between the two caps
    int axis = 1;             ///< capsule: its long axis, 0 = x, 1 = y, 2 = z of the object
};

/// Base of the three shapes. Its data fields are read at every physics step, so a change made
/// in a frame holds from the next step on.
class Collider : public Component {
public:
    // ---- switch ---------------------------------------------------------------------------

    bool IsEnabled() const { return enabled_; }
    /// Off: ends this collider's contacts at once, without leave events, and from this moment
    /// it gets no events, also none left over from the step being delivered. On: contacts with
    /// whatever overlaps it begin at the next physics step, at the pose the object has then.
    void SetEnabled(bool enabled);

    // ---- queries --------------------------------------------------------------------------

    /// The shape for an object whose world scale is `scale` (signs ignored).
    virtual ScaledShape Scaled(Vec3 scale) const = 0;
    /// The shape's own data fields as one record; equal bits, equal shape at any scale.
    struct ShapeFields {
        Vec3 size{0.0f};
        float radius = 0.0f;
        float height = 0.0f;
        int direction = 0;
    };
    virtual ShapeFields Fields() const = 0;

    // ---- component ------------------------------------------------------------------------

    void VisitFields(FieldVisitor& visitor) override;
    void OnJoinWorld() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    // ---- data -----------------------------------------------------------------------------

    /// Centre of the shape in the object's own space; scales with the object.
    Vec3 center{0.0f};
    /// A trigger volume reports overlaps and never pushes; a solid collider pushes and is
    /// pushed. Changing it restarts this collider's contacts, as switching it off and on does.
    bool isTrigger = false;
    /// Collision layer, 0 to 31. A change of layer or mask restarts the contacts, too.
    int layer = 0;
    /// Layers this collider meets (bit i for layer i). Two colliders meet when each one's mask
    /// holds the other's layer; -1 meets every layer.
    int layerMask = -1;
    /// Surface friction and bounciness (0 to 1); a contact takes the mean of its two colliders'.
    /// A body with several solid colliders uses its first one's.
    float friction = 0.6f;
    float bounciness = 0.0f;

protected:
    Collider() = default;
    Collider(const Collider&) = default;

private:
    friend class PhysicsSimulation;
    bool enabled_ = true;
    PhysicsLink link_;
};

/// A box of `size` (full lengths along the object's own axes).
class BoxCollider final : public Collider {
    KD_COMPONENT(BoxCollider)
public:
    Vec3 size{1.0f};

    ScaledShape Scaled(Vec3 scale) const override;
    ShapeFields Fields() const override { return {.size = size}; }
    void VisitFields(FieldVisitor& visitor) override;
};

/// A sphere; its radius scales with the largest of the three scale factors.
class SphereCollider final : public Collider {
    KD_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;

    ScaledShape Scaled(Vec3 scale) const override;
    ShapeFields Fields() const override { return {.radius = radius}; }
    void VisitFields(FieldVisitor& visitor) override;
};

/// A capsule along one of the object's axes. `height` is its whole length, caps included; the
/// radius scales with the larger of the two other scale factors, the height with its own.
class CapsuleCollider final : public Collider {
    KD_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    /// The long axis: 0 = x, 1 = y, 2 = z.
    int direction = 1;

    ScaledShape Scaled(Vec3 scale) const override;
    ShapeFields Fields() const override {
        return {.radius = radius, .height = height, .direction = direction};
    }
    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace kd
