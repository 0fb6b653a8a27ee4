#pragma once
// Private to the physics folder: whether a trigger pair of spheres and boxes overlaps, judged
// as Bullet's own contact test would judge it, without a contact point. That test adds one
// point to the pair's manifold and refreshes it, and the pair overlaps when the refreshed
// point lies below 0; the same steps are taken here on the same values, so that enter and leave
// come at the very same physics steps, while the manifold, the point's friction and its
// tangents, which no trigger needs, are never made. Most pairs of a busy field are such pairs:
// enemies' and rewards' volumes against the fence, the ground and each other.

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace kd {

/// An overlap as the manifold would hold its point: the distance (below 0), the points on the
/// first and the second object and the normal pointing from the second object to the first.
struct TriggerTouch {
    const btCollisionObject* first = nullptr;
    const btCollisionObject* second = nullptr;
    btScalar distance = 0;
    btVector3 onFirst{0, 0, 0};
    btVector3 onSecond{0, 0, 0};
    btVector3 normal{0, 1, 0};
};

/// True when the pair is judged here: one of them is a trigger, both are spheres or boxes and
/// not both boxes (whose test keeps several points).
bool JudgedWithoutPoints(const btCollisionObject& first, const btCollisionObject& second);

/// Tests a pair that JudgedWithoutPoints accepts, `first` being the broadphase pair's first
/// object, at their world transforms; true, with `touch` filled, when they overlap.
bool TriggerOverlaps(const btCollisionObject& first, const btCollisionObject& second,
                     TriggerTouch& touch);

}  // namespace kd
