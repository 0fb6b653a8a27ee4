#pragma once
// Private to the physics folder: the Bullet shape behind one collider, and the rules by which a
// collider's scaled shape becomes one.

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cstddef>

#include "platform/physics/Collider.h"

namespace kd {

/// The shape with every size raised to the smallest Bullet handles well.
ScaledShape Clamped(ScaledShape shape);
/// True when the two shapes are the same bits.
bool SameShape(const ScaledShape& a, const ScaledShape& b);
/// The turn that lays Bullet's capsule (along y) along the shape's axis; identity otherwise.
btQuaternion AxisTurn(const ScaledShape& shape);

/// One Bullet convex shape, rebuilt in place when its size changes, so that every Bullet
/// object and compound that points at it stays valid.
class ShapeStorage {
public:
    ShapeStorage() = default;
    ShapeStorage(const ShapeStorage&) = delete;
    ShapeStorage& operator=(const ShapeStorage&) = delete;
    ~ShapeStorage() { Reset(); }

    /// The shape built last; null before the first build.
    btConvexInternalShape* Get() const { return shape_; }
    /// Replaces the shape by one of `shape`'s kind and size.
    void Build(const ScaledShape& shape);
    /// Drops the shape.
    void Reset();

private:
    static constexpr std::size_t kBytes =
        std::max({sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape)});
    alignas(16) unsigned char bytes_[kBytes];
    btConvexInternalShape* shape_ = nullptr;
};

}  // namespace kd
