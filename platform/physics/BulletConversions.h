#pragma once
// Private to the physics folder: our math types in Bullet's terms and back, and the world pose
// of a scene object as Bullet takes it.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace kd {

inline btVector3 ToBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}

inline btQuaternion ToBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

inline Vec3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

inline Quat FromBullet(const btQuaternion& q) {
    return Quat{q.w(), q.x(), q.y(), q.z()};
}

// The top of the scene has no transform of its own, so the world pose of a top-level object is
// its local one; reading it directly spares a walk up the tree for every collider at every step.
inline Vec3 WorldPosition(const SceneObject& object) {
    return object.Parent() != nullptr ? object.Position() : object.LocalPosition();
}

inline Quat WorldRotation(const SceneObject& object) {
    return object.Parent() != nullptr ? object.Rotation() : object.LocalRotation();
}

inline Vec3 WorldScale(const SceneObject& object) {
    return object.Parent() != nullptr ? object.LossyScale() : object.LocalScale();
}

/// The object's world position and rotation (its scale aside).
inline btTransform PoseOf(const SceneObject& object) {
    return btTransform(ToBullet(WorldRotation(object)), ToBullet(WorldPosition(object)));
}

}  // namespace kd
