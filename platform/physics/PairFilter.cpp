#include "platform/physics/PairFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace kd {

bool PairFilter::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (a->getUserPointer() == b->getUserPointer()) {
        return false;
    }
    const int flags = a->getUserIndex3() | b->getUserIndex3();
    if ((flags & (kTriggerFlag | kDynamicFlag)) == 0) {
        return false;
    }
    return a->checkCollideWith(b) && b->checkCollideWith(a);
}

}  // namespace kd
