#include "platform/physics/SphereSphereCollision.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <new>

namespace kd {

// The dispatcher's pool holds algorithms up to the size of the general convex one.
static_assert(sizeof(SphereSphereAlgorithm) <= sizeof(btConvexConvexAlgorithm));

btCollisionAlgorithm* SphereSphereAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* first,
    const btCollisionObjectWrapper* second) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereSphereAlgorithm));
    return new (memory) SphereSphereAlgorithm(nullptr, info, first, second);
}

}  // namespace kd
