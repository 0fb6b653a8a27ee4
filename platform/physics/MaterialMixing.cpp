/*
 * Replaces Bullet's two material-combining callbacks with plain averages: restitutions of 0.8 and
 * 0 give 0.4, where a product would give 0.
 */
#include "platform/physics/MaterialMixing.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace kd {
namespace {

btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

}  // namespace

void UseMeanMaterials() {
    gCalculateCombinedRestitutionCallback = &MeanRestitution;
    gCalculateCombinedFrictionCallback = &MeanFriction;
}

}  // namespace kd
