/*
 * Sorts the broadphase's pairs into those that get contact points and those that get only an
 * overlap verdict. The constructor installs a near callback that sends the first kind to Bullet's
 * default callback and judges the second here, storing hits in touches_. Both routes ask
 * needsCollision first. Touches pile up until ClearTouches, so that must run before each step.
 */
#include "platform/physics/PairFilter.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "platform/physics/SphereBoxCollision.h"
#include "platform/physics/SphereSphereCollision.h"

namespace kd {

PairFilter::PairFilter(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    setNearCallback(&PairFilter::NearCallback);
}

bool PairFilter::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (a->getUserPointer() == b->getUserPointer()) {
        return false;
    }
    // One marked side is enough: an unmarked object (0) with a dynamic one (2) gives 2 and goes
    // on, while 0 with 0 is dropped.
    const int flags = a->getUserIndex3() | b->getUserIndex3();
    if ((flags & (kTriggerFlag | kDynamicFlag)) == 0) {
        return false;
    }
    // Each object answers from its own settings only, so both are asked.
    return a->checkCollideWith(b) && b->checkCollideWith(a);
}

void PairFilter::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                              const btDispatcherInfo& info) {
    auto& first = *static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto& second = *static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!JudgedWithoutPoints(first, second)) {
        defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // The cast holds because this callback is installed only by PairFilter's own constructor.
    static_cast<PairFilter&>(dispatcher).JudgeWithoutPoints(pair, first, second);
}

// As Bullet's near callback, with the contact test replaced by TriggerOverlaps.
void PairFilter::JudgeWithoutPoints(btBroadphasePair& pair, btCollisionObject& first,
                                    btCollisionObject& second) {
    if (!needsCollision(&first, &second)) {
        return;
    }
    // The algorithm is made at the pair's first judgement and kept in the pair, so later steps
    // reuse it together with its verdict.
    if (pair.m_algorithm == nullptr) {
        const btCollisionObjectWrapper firstWrap(nullptr, first.getCollisionShape(), &first,
                                                 first.getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper secondWrap(nullptr, second.getCollisionShape(), &second,
                                                  second.getWorldTransform(), -1, -1);
        pair.m_algorithm =
            findAlgorithm(&firstWrap, &secondWrap, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    }
    TriggerVerdict* verdict = nullptr;
    // The casts depend on what JudgedWithoutPoints lets through: differing shape types must mean a
    // sphere and a box, equal types two spheres.
    if (first.getCollisionShape()->getShapeType() != second.getCollisionShape()->getShapeType()) {
        auto* sphereBox = static_cast<SphereBoxAlgorithm*>(pair.m_algorithm);
        // The sphere-box test takes its manifold at its first test; so it does here.
        sphereBox->TakeManifold(&first, &second);
        verdict = &sphereBox->Verdict();
    } else {
        verdict = &static_cast<SphereSphereAlgorithm*>(pair.m_algorithm)->Verdict();
    }
    // A null result means no touch; otherwise the touch is copied into the list.
    if (const TriggerTouch* touch = verdict->Judge(first, second)) {
        touches_.push_back(*touch);
    }
}

}  // namespace kd
