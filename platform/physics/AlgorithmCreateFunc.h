#pragma once
// Private to the physics folder: how the dispatcher makes our contact algorithms, in its pool.

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <new>

namespace kd {

/// Makes an `Algorithm` (constructed from the info and the two objects) in the dispatcher's
/// pool. Register one with the dispatcher for the shape pairs it takes; it must outlive every
/// algorithm the dispatcher makes with it.
template <class Algorithm>
struct AlgorithmCreateFunc final : btCollisionAlgorithmCreateFunc {
    // The pool holds algorithms up to the size of the general convex one.
    static_assert(sizeof(Algorithm) <= sizeof(btConvexConvexAlgorithm));

    btCollisionAlgorithm* CreateCollisionAlgorithm(
        btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* first,
        const btCollisionObjectWrapper* second) override {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Algorithm));
        return new (memory) Algorithm(info, first, second);
    }
};

}  // namespace kd
