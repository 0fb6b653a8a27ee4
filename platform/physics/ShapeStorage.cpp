/*
 * Builds Bullet convex shapes from scaled collider shapes inside a fixed byte buffer. Build ends
 * the old shape's life before it constructs the next in the same bytes, so the address stays the
 * same while kind and size change. It uses the sizes as given; Clamped is a separate step that
 * keeps box extents and radius above zero.
 */
#include "platform/physics/ShapeStorage.h"

#include <new>

#include "platform/physics/BulletConversions.h"

namespace kd {
namespace {

constexpr float kMinExtent = 0.0001f;
constexpr float kBoxMargin = 0.04f;

}  // namespace

ScaledShape Clamped(ScaledShape shape) {
    shape.halfExtents = glm::max(shape.halfExtents, Vec3{kMinExtent});
    shape.radius = std::max(shape.radius, kMinExtent);
    shape.halfHeight = std::max(shape.halfHeight, 0.0f);
    return shape;
}

bool SameShape(const ScaledShape& a, const ScaledShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.halfHeight == b.halfHeight && a.axis == b.axis;
}

btQuaternion AxisTurn(const ScaledShape& shape) {
    // Minus 90 degrees about z carries +y to +x; below, plus 90 degrees about x carries +y to +z.
    if (shape.kind == ScaledShape::Kind::Capsule && shape.axis == 0) {
        return btQuaternion(btVector3(0, 0, 1), -SIMD_HALF_PI);
    }
    if (shape.kind == ScaledShape::Kind::Capsule && shape.axis == 2) {
        return btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI);
    }
    return btQuaternion::getIdentity();
}

void ShapeStorage::Build(const ScaledShape& shape) {
    Reset();
    switch (shape.kind) {
        case ScaledShape::Kind::Box: {
            auto* box = new (bytes_) btBoxShape(ToBullet(shape.halfExtents));
            const float smallest =
                std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
            // A thin box gets a smaller margin so that its core keeps a positive size: a half
            // extent of 0.02 gives margin 0.01 and leaves 0.01.
            box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
            shape_ = box;
            break;
        }
        case ScaledShape::Kind::Sphere:
            shape_ = new (bytes_) btSphereShape(shape.radius);
            break;
        case ScaledShape::Kind::Capsule:
            // Bullet's height runs between the centres of the caps, without the caps themselves.
            shape_ = new (bytes_) btCapsuleShape(shape.radius, 2.0f * shape.halfHeight);
            break;
    }
}

void ShapeStorage::Reset() {
    if (shape_ != nullptr) {
        shape_->~btConvexInternalShape();
        shape_ = nullptr;
    }
}

}  // namespace kd
